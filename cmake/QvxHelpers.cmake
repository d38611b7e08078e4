# Small helpers shared by the build files.

# qvx_sample_list(SOURCE rel OUTPUT rel [MASKED]): turns a UTF-8 list source from sample/ into a
# CP932 list of the sample game, through qvxpack.
function(qvx_sample_list src out)
  cmake_parse_arguments(ARG "MASKED" "" "" ${ARGN})
  set(in ${CMAKE_SOURCE_DIR}/sample/${src})
  set(dst ${QVX_SAMPLE_GAME_DIR}/${out})
  set(flags)
  if(ARG_MASKED)
    set(flags --masked)
  endif()
  add_custom_command(OUTPUT ${dst}
    COMMAND qvxpack list ${flags} ${in} ${dst}
    DEPENDS qvxpack ${in}
    COMMENT "sample list ${out}" VERBATIM)
  set_property(GLOBAL APPEND PROPERTY QVX_SAMPLE_OUTPUTS ${dst})
endfunction()

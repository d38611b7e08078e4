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

# qvx_sample_picture(SOURCE rel NAME name [PACK pack] [OPTIONS qvxpack-dwq-options...]): turns a
# picture source from sample/ into a .dwq through qvxpack. Without PACK the file is the loose picture
# dwq/<name>.dwq of the sample game (NAME may hold a folder, "sys/logo"); with PACK it is staged
# for qvx_sample_pack(<pack>).
function(qvx_sample_picture)
  cmake_parse_arguments(ARG "" "SOURCE;NAME;PACK" "OPTIONS" ${ARGN})
  set(in ${CMAKE_SOURCE_DIR}/sample/${ARG_SOURCE})
  if(ARG_PACK)
    set(dst ${CMAKE_BINARY_DIR}/sample-packs/${ARG_PACK}/${ARG_NAME}.dwq)
    set_property(GLOBAL APPEND PROPERTY QVX_SAMPLE_PACK_${ARG_PACK} ${dst})
  else()
    set(dst ${QVX_SAMPLE_GAME_DIR}/dwq/${ARG_NAME}.dwq)
    set_property(GLOBAL APPEND PROPERTY QVX_SAMPLE_OUTPUTS ${dst})
  endif()
  add_custom_command(OUTPUT ${dst}
    COMMAND qvxpack dwq ${ARG_OPTIONS} ${in} ${dst}
    DEPENDS qvxpack ${in}
    COMMENT "sample picture ${ARG_NAME}" VERBATIM)
endfunction()

# qvx_sample_pack(pack): packs the pictures staged by qvx_sample_picture(... PACK pack) into
# dwq/<pack>.gtb and dwq/<pack>.gpk of the sample game (pack = kind and level, "bg0").
function(qvx_sample_pack pack)
  get_property(pictures GLOBAL PROPERTY QVX_SAMPLE_PACK_${pack})
  set(index ${QVX_SAMPLE_GAME_DIR}/dwq/${pack}.gtb)
  set(data ${QVX_SAMPLE_GAME_DIR}/dwq/${pack}.gpk)
  add_custom_command(OUTPUT ${index} ${data}
    COMMAND qvxpack pack ${CMAKE_BINARY_DIR}/sample-packs/${pack} ${QVX_SAMPLE_GAME_DIR}/dwq/${pack}
    DEPENDS qvxpack ${pictures}
    COMMENT "sample picture pack ${pack}" VERBATIM)
  set_property(GLOBAL APPEND PROPERTY QVX_SAMPLE_OUTPUTS ${index} ${data})
endfunction()

# qvx_sample_scripts(folder): compiles the script project in sample/<folder> (its project.qvp and
# every script source it names) with qvxc into the spt folder of the sample game: the .spt files,
# spt\project.xtx, var.fxf, function.xtx, command.xtx, varinitdata.xtx and scene.dat. qvxc writes
# nothing when any script fails to compile.
function(qvx_sample_scripts folder)
  set(dir ${CMAKE_SOURCE_DIR}/sample/${folder})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.qvp ${dir}/*.qvs)
  string(MAKE_C_IDENTIFIER ${folder} stamp_name)
  set(stamp ${CMAKE_BINARY_DIR}/sample-scripts-${stamp_name}.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND qvxc build ${dir} --out ${QVX_SAMPLE_GAME_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS qvxc ${sources}
    COMMENT "sample scripts ${folder}" VERBATIM)
  set_property(GLOBAL APPEND PROPERTY QVX_SAMPLE_OUTPUTS ${stamp})
endfunction()

#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets for the setup readers built on lists (CP932 text):

    fuzz/corpus/scene_voice_list/   kiv\\sceneVoice.xtx
    fuzz/corpus/cutin_table/        spt\\cutinChara.xtx (16 tokens a row, row 0 a header)
    fuzz/corpus/name_colors/        spt\\namecol.xtx (name, R, G, B)
    fuzz/corpus/choice_settings/    init\\SelectMessage.xtx (pictures named "fz", which the target holds)
    fuzz/corpus/button_settings/    button keys under the prefixes "back", "up", "down" and none

    python3 fuzz/setup_list_corpus.py
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")
INT_MAX = 2 ** 31 - 1
INT_MIN = -2 ** 31


def write(folder, name, text):
    path = os.path.join(CORPUS, folder)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), "wb") as out:
        out.write(text.encode("cp932") if isinstance(text, str) else text)


def keys(pairs):
    return "".join("%s %s\r\n" % (k, v) for k, v in pairs)


def main():
    # Scene voice lists.
    write("scene_voice_list", "gallery.xtx",
          "[ナツメ]\r\n@ev_01a\r\nnt0001\r\n「おはよう」\r\n#0\r\n#5\r\n@ev_01b\r\n!\r\n（風の音）\r\n"
          "[ハル]\r\n@ev_02a\r\nhr0001\r\n「行こう」\r\n「うん」\r\n")
    write("scene_voice_list", "entries_before_group.xtx", "@orphan\r\nvoice\r\n[g]\r\n@a\r\nv\r\n")
    write("scene_voice_list", "flags_out_of_range.xtx", "[g]\r\n@a\r\nv\r\n#31\r\n#32\r\n#-1\r\n#99999999999\r\n#4294967297\r\n")
    write("scene_voice_list", "many_groups.xtx", "".join("[g%d]\r\n@p%d\r\nv%d\r\n" % (i, i, i) for i in range(105)))
    write("scene_voice_list", "group_without_entries.xtx", "[a]\r\n[b]\r\n#3\r\n@x\r\n")
    write("scene_voice_list", "empty.xtx", "")

    # Cut-in tables.
    header = " ".join(["name"] + ["h%d" % i for i in range(1, 16)])
    write("cutin_table", "two_characters.xtx",
          header + "\r\nナツメ 0 40 300 0 30 1 8 4 10 20 30 60 2 0 0\r\n"
          "*ハル 0 -20 100 12 28 -3 0 0 0 0 0 100 -4 0 0\r\n")
    write("cutin_table", "wide_box.xtx", header + "\r\nA 0 0 0 0 0 640 %d %d 255 255 255 50 0 0 0\r\n" % (INT_MAX, INT_MIN))
    write("cutin_table", "extremes.xtx",
          header + "\r\n" + " ".join(["X", "0"] + [str(INT_MIN), str(INT_MAX)] * 6 + ["0", "0"]) + "\r\n"
          + " ".join(["Y", "0"] + [str(INT_MAX), str(INT_MIN)] * 6 + ["0", "0"]) + "\r\n"
          + " ".join(["Z", "0"] + [str(INT_MAX)] * 12 + ["0", "0"]) + "\r\n")
    write("cutin_table", "incomplete_row.xtx", header + "\r\nB 0 10 10\r\n")
    write("cutin_table", "picture_backdrop.xtx", header + "\r\nC 0 5 5 0 30 -1 2 2 0 0 0 0 0 0 0\r\n"
          "D 0 5 5 0 30 -2147483648 2 2 0 0 0 0 0 0 0\r\n")

    # Name colours.
    write("name_colors", "names.xtx", "ナツメ 255 128 0\r\nハル 0 0 300\r\nナツメ 1 2 3\r\n")
    write("name_colors", "incomplete.xtx", "A 1 2 3\r\nB 4 5\r\n")
    write("name_colors", "odd_values.xtx", "A -5 x 99999999999\r\n\"\" 1 1 1\r\nB +7 0x10 00255\r\n")

    # Choice setups.
    base = [("messagePrintX", 66), ("messagePrintY", 100), ("messageNextY", 30), ("cursorFileName", "fz"),
            ("cursorSizeX", 40), ("cursorSizeY", 12), ("animePatternNumber", 3), ("animeFrame", 2),
            ("windowFileName", "fz")]
    write("choice_settings", "plain.xtx", keys(base))
    write("choice_settings", "bar_timer.xtx", keys(base + [("timerPrintType", 1), ("timerPrintX", 10),
                                                           ("timerPrintY", 20), ("timerPicSizeX", 200),
                                                           ("timerPicSizeY", 8), ("timerBarHoukou", 3),
                                                           ("timerTimePrintFlag", 5), ("fileNameTimerTime", "fz"),
                                                           ("timerTimeKeta", 2)]))
    write("choice_settings", "frame_timer.xtx", keys(base + [("timerPrintType", 4), ("fileNameTimer", "fz"),
                                                             ("timerPicSizeX", 10), ("timerPicSizeY", 9),
                                                             ("timerPicNumber", 7), ("timerTimePrintFlag", 3),
                                                             ("fileNameTimerTime", "fz"), ("useScrollFlag", 1),
                                                             ("messagePrintGyo", 3)]))
    write("choice_settings", "appear_and_back.xtx", keys(base + [("firstAppearType", 2), ("firstAppearTime", 6),
                                                                 ("backPrintMode", 1), ("backFileName", "fz"),
                                                                 ("animePrintType", 1), ("optionOk", 1)]))
    write("choice_settings", "extremes.xtx", keys(base + [
        ("messagePrintX", INT_MAX), ("messagePrintY", INT_MIN), ("messageNextY", INT_MAX), ("cursorDeltaX", INT_MAX),
        ("cursorDeltaY", INT_MIN), ("cursorSizeY", INT_MAX), ("timerPrintType", 2), ("fileNameTimer", "fz"),
        ("timerPrintX", INT_MAX), ("timerPicSizeX", INT_MAX), ("timerBarHoukou", 0), ("timerTimePrintFlag", 4),
        ("fileNameTimerTime", "fz"), ("timerTimeKeta", INT_MAX), ("timerTimeFontSizeX", INT_MAX),
        ("timerTimePrintX", INT_MAX), ("timerTimeFontNextX", INT_MAX), ("firstAppearType", 1),
        ("firstAppearTime", INT_MAX), ("clickingTime", INT_MIN), ("messagePrintGyo", -4)]))

    # Button setups.
    button = [("SizeX", 20), ("SizeY", 12), ("PrintX", 10), ("PrintY", 10), ("PrintMode", 1), ("ClickTime", 3),
              ("AnimePattern1", 2), ("AnimeSpeed1", 2), ("AnimeType1", 2), ("TateYoko", 1), ("ClickSound", 5),
              ("EnterSound", 4), ("ExitSound", 6), ("EnterWait", 3), ("VolumeType", 2), ("AccelKey1", "A"),
              ("AccelKey2", 13), ("Filename", "fz")]
    write("button_settings", "back.xtx", keys(("back" + k, v) for k, v in button))
    write("button_settings", "up_and_down.xtx", keys([("up" + k, v) for k, v in button] +
                                                     [("downPrintX", 40), ("downAnimePattern3", 4)]))
    write("button_settings", "no_prefix.xtx", keys(button + [("PicSrcX2", 16), ("PicSrcY4", 24), ("checkDeltaX", -2),
                                                             ("checkSizeX", 8), ("IsCancelButton", 1)]))
    write("button_settings", "extremes.xtx", keys([("back" + k, v) for k, v in [
        ("SizeX", INT_MAX), ("SizeY", INT_MIN), ("PrintX", INT_MAX), ("PrintY", INT_MIN), ("PrintMode", 9),
        ("AnimePattern1", INT_MAX), ("AnimeSpeed1", 0), ("AnimeType1", -1), ("PicSrcX1", INT_MAX),
        ("checkDeltaX", INT_MIN), ("checkSizeX", INT_MAX), ("ClickTime", -1), ("VolumeType", 99),
        ("ClickSound", 1000), ("EnterWait", INT_MIN), ("AccelKey1", "-2147483648")]]))
    print("setup list seeds written to", CORPUS)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into fuzz/corpus/<target>/.

A seed is laid out as its target reads it: choices are single bytes, texts end in a zero byte. The
seeds are the everyday cases and the edge cases the design names, so that the fuzzer starts from
inputs that already reach every branch and mutates them from there.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SINGLE, CP932 = b"\x00", b"\x01"
# A double-byte character of code page 932 whose trail byte is a backslash.
TABLE = b"\x95\x5c"


def text(*texts):
    return b"".join(t + b"\x00" for t in texts)


def latin1(string):
    """A text of units below 0x100, one byte each, as restart_list_filter_fuzz reads its paths; the
    Cyrillic letters U+0400 to U+043F as the bytes 0x80 to 0xBF, which that target reads so."""
    return bytes(ord(c) - 0x400 + 0x80 if 0x400 <= ord(c) < 0x440 else ord(c) for c in string)


def multi_sz(*strings):
    """UTF-16LE strings, each with its NUL, as the registry stores a list."""
    return b"".join(s.encode("utf-16-le") + b"\x00\x00" for s in strings)


def recipient(recip_class, name, address=None):
    choice = (1 if name is None else 0) | (2 if address is None else 0)
    return bytes([choice, recip_class]) + (text(name) if name is not None else b"") + (
        text(address) if address is not None else b"")


def hand_off(originator=None, recips=(), subject=None, body=None, fail_at=0, cp932=False):
    flags = 0x80 if cp932 else 0  # no message type, no originator address
    if originator is not None:
        flags |= 0x01
    if originator == b"<null>":
        flags |= 0x02
    if subject is not None:
        flags |= 0x04
    if body is not None:
        flags |= 0x08
    seed = bytes([flags, len(recips), fail_at])
    if originator is not None:
        seed += b"\x00" + (text(originator) if originator != b"<null>" else b"")
    seed += b"".join(recipient(*r) for r in recips)
    if subject is not None:
        seed += text(subject)
    if body is not None:
        seed += body
    return seed


def attachment(path, name, choice=0):
    choice |= (1 if path is None else 0) | (2 if name is None else 0)
    return bytes([choice]) + (text(path) if path is not None else b"") + (text(name) if name is not None else b"")


def wide(*parts):
    """UTF-16 text for wide_staged_name_fuzz: ASCII as itself, a number as that entry of its alphabet."""
    out = b""
    for part in parts:
        if isinstance(part, int):
            b = next(b for b in range(256) if (0x80 ^ b) % 13 == part)
            out += bytes([0x80, b])
        else:
            out += b"".join(bytes([ord(c), 0]) for c in part)
    return out + b"\x00\x00"


SEEDS = {
    # The line, then a program path and a link for the registered command; a seed that ends after
    # the line runs with neither.
    "command_line_rules_fuzz": {
        "registered-command": SINGLE + text(b'"C:\\Program Files\\Vantrel\\Vantrel.exe" /mailto:ann@example.com',
                                            b"C:\\Vantrel\\Vantrel.exe", b"mailto:bea@example.com?subject=a b"),
        "bare-name-tabs": SINGLE + text(b"Vantrel.exe\t \x01-install now  ", b"", b""),
        "cp932-trail-quote": CP932 + text(b'"C:\\' + TABLE + b'\\Vantrel.exe" -uninstall', b"C:\\" + TABLE, b"x"),
        "unclosed-quote": CP932 + text(b'"C:\\Vantrel\\Vantrel.exe \x81', b"", b""),
        "quoted": SINGLE + text(b'"C:\\Program Files\\Vantrel\\Vantrel.exe" -install'),
        "bare": SINGLE + text(b"Vantrel.exe\t-install"),
        "cp932": CP932 + text(b'"C:\\' + TABLE + b'\\Vantrel.exe" /x'),
        "empty": SINGLE,
    },
    "vantrel_action_fuzz": {
        "install": SINGLE + text(b"-INSTALL", b'"C:\\V.exe"   -Install now'),
        "uninstall": SINGLE + text(b"-UnInstallX", b"V.exe\t-uninstall"),
        "link": SINGLE + text(b"/mailto:ann@example.com", b"V.exe -inst"),
        "near-misses": CP932 + text(b"\r\x0dinstall", b"V.exe /install"),
    },
    "link_command_line_fuzz": {
        "registered-link": SINGLE + b"\x00\x00\x00" + text(b"C:\\Program Files\\Corvenu", b"/mailto:ann@example.com?subject=Hi there#top"),
        "controls-and-quotes": SINGLE + b"\x01\x00\x00" + text(b"C:\\Mail", b'/mailto:a\tb"c\r\nd\x7f\x01%20e'),
        "cp932-link": CP932 + b"\x02\x07\x00" + text(b"C:\\" + TABLE, b"/mailto:" + TABLE + b" " + TABLE),
        "short-count": SINGLE + b"\x03\x02\x00" + text(b"C:\\a very long folder text indeed, longer than its count", b"x"),
        "no-memory": SINGLE + b"\x00\x00\xc0" + text(b"C:\\Mail", b"/mailto:x"),
    },
    "client_values_fuzz": {
        "quoted": SINGLE + b"\x10" + text(b'"C:\\Program Files\\Vantrel\\Vantrel.exe" -install'),
        "bare": SINGLE + b"\x08" + text(b"Vantrel.exe -install"),
        "cp932": CP932 + b"\x20" + text(b'"C:\\' + TABLE + b'\\V.exe" -install'),
        "longest-path": SINGLE + b"\xff" + text(b"C:\\" + b"p" * 1014 + b" -install"),
        "too-long-path": SINGLE + b"\xff" + text(b"C:\\" + b"p" * 1015 + b" -install"),
    },
    "wide_link_text_fuzz": {
        # choice (1: Latin-1 exact, 2: U+3000-U+30FF exact), allocation choice, UTF-16LE units
        "registered-command": b"\x01\x00" + '"C:\\V\\Vantrel.exe" /mailto:a@b?subject=x\uff06y'.encode("utf-16-le"),
        "surrogates": b"\x03\x00" + "a\U0001F600\u30bd\u00e9".encode("utf-16-le") + b"\x3d\xd8\x00\xde\x00\xdc\x00\xd8",
        "no-memory": b"\x00\xc0" + "x\u0416".encode("utf-16-le"),
    },
    "library_search_path_fuzz": {
        "program-files": SINGLE + b"\x40" + text(b"C:\\Program Files\\Vantrel\\Vantrel.exe", b"C:\\windows\\system32"),
        "trail-backslash": CP932 + b"\x40" + text(b"C:\\" + TABLE + b"\\V" + TABLE + b".exe", b"C:\\windows\\system32"),
        "semicolon": SINGLE + b"\x40" + text(b"C:\\a;b\\Vantrel.exe", b"C:\\windows\\system32"),
        "root": SINGLE + b"\x08" + text(b"C:\\Vantrel.exe", b"C:\\windows\\system32"),
    },
    "hand_off_format_fuzz": {
        "worked-example": hand_off(b"Ann", [(2, b"Carl"), (1, b"Bea"), (0, b"Ann"), (3, b"Dan"), (1, b"Eve")],
                                   b"Status", b"Hi all\r\nbye."),
        "empty-subject": hand_off(subject=b""),
        "empty-body": hand_off(body=b""),
        "class-zero-only": hand_off(recips=[(0, b"Ann")]),
        "null-names": hand_off(b"<null>", [(1, None), (1, b""), (2, None, b"SMTP:x@y")], None, b"body"),
        "odd-classes": hand_off(None, [(0xC1, b"odd"), (0xC2, b"low byte 1"), (1, b"Bea")], b"s"),
        "sink-stops": hand_off(b"Ann", [(1, b"Bea")], b"s", b"b", fail_at=3),
        "nothing": bytes([0, 0, 0]),
        "by-address": hand_off(None, [(1, None, b"SMTP:a@b"), (1, b"", b"smtp:c@d"), (3, None, b"X400:e"),
                                      (2, b"", None)]),
        "forged-lines": hand_off(b"Ann\r\nBcc: spy@evil.com", [(1, b"Bea\nCc: x"), (1, b"", b"SMTP:e@x\r\nTo: y"),
                                                                 (3, b"\n\nDan")], b"Hi\nBcc: spy@evil.com", b"one\r\ntwo\n"),
        "separator-in-names": hand_off(b"Ann, A", [(1, b"Smith, John", b"SMTP:john@x.com"), (2, b"Doe, Jane", None),
                                                   (3, b"Roe, Rick", b"SMTP:a,b@x.com"), (3, b"x,y", b"SMTP:")]),
        "name-and-address": hand_off(None, [(1, b"Bea", b"SMTP:bea@example.com"), (2, b"Smith, John", b"john@x.com"),
                                            (3, b"say \"hi\" \\", b"x@y"), (1, b"a@b", b"SMTP:a@b")]),
        "cp932-lone-lead": hand_off(None, [(1, b"Name \x81", b"a@b"), (1, b"\x95\x5c", b"SMTP:c@d\x81"),
                                           (2, b"A\x81\"B", b"e@f")], b"S\x81", cp932=True),
    },
    "path_split_fuzz": {
        "staged": SINGLE + text(b"C:\\TEMP\\\\ostrimotemp\\report.doc"),
        "dotted-folder": SINGLE + text(b"C:\\TMP.1\\\\ostrimotemp\\README"),
        "cp932": CP932 + text(b"C:\\TEMP\\\\ostrimotemp\\" + TABLE + b".txt"),
        "long-pieces": SINGLE + text(b"C:\\" + b"d" * 300 + b"\\" + b"b" * 256 + b"." + b"e" * 300),
        "unc": SINGLE + text(b"\\\\server\\share\\x.y"),
    },
    "safe_file_name_fuzz": {
        "plain": SINGLE + b"\x00\x00" + text(b"report.doc", b"C:\\src\\report.doc"),
        "folders": SINGLE + b"\x00\x00" + text(b"..\\..\\C:evil/x.txt", b"C:\\src\\x"),
        "device": SINGLE + b"\x00\x00" + text(b"sub\\Com9.log", b""),
        "reserved": CP932 + b"\x00\x00" + text(b'a<b>c"d|e?f*g\x01.txt' + TABLE, b""),
        "fallback": SINGLE + b"\x00\x00" + text(b"..", b"C:\\src\\from-path.bin"),
        "both-null": SINGLE + b"\x03\x00",
        "small-buffer": SINGLE + b"\x00\xc5" + text(b"a-long-name.txt", b""),
        # The last byte picks the superscripts' spellings: 1 is code page 1252's, 3 two-byte ones.
        "superscript-port": SINGLE + b"\x00\x00" + text(b"COM\xb9.txt", b"") + b"\x01",
        "two-byte-port": CP932 + b"\x00\x00" + text(b"LPT\x81\x5c", b"") + b"\x03",
        "trail-backslash": CP932 + b"\x00\x00" + text(b"a." + TABLE, b""),
        "trailing-dots-and-blanks": SINGLE + b"\x00\x00" + text(b"CON. .", b"C:\\src\\plain.txt. . "),
    },
    "numbered_name_fuzz": {
        "report": b"\x00\x00\x00\x00\x00" + text(b"C:", b"\\TEMP\\\\ostrimotemp\\", b"report", b".doc"),
        "most-negative": b"\x00\x80\x00\x00\x00" + text(b"", b"", b"x", b""),
        "too-small": b"\x82\x00\x00\x03\xe8" + text(b"C:", b"\\d\\", b"archive.tar", b".gz"),
        "full-pieces": b"\xc0\x7f\xff\xff\xff" + text(b"C:", b"d" * 255, b"b" * 255, b"e" * 255),
    },
    "staged_path_fuzz": {
        "report": SINGLE + b"\x00\xff\x02" + text(b"C:\\TEMP\\", b"report.doc", b"C:\\src\\report.doc"),
        "dotted-folder": SINGLE + b"\x00\x10\xd0" + text(b"C:\\TMP.1\\", b"README", b""),
        "cp932": CP932 + b"\x00\xff\x03" + text(b"C:\\" + TABLE + b"\\", TABLE + b".txt", b""),
        "many-taken": SINGLE + b"\x04\xff\xfe" + text(b"C:\\TEMP\\", b".profile", b""),
        "long-folder": SINGLE + b"\x00\xff\x0b" + text(b"C:\\" + b"t" * 225 + b"\\", b"archive.tar.gz", b""),
        "trail-backslash": CP932 + b"\x00\xff\x02" + text(b"C:\\TEMP\\", TABLE, b""),
    },
    "attachment_staging_fuzz": {
        "two-same-names": SINGLE + b"\x00\x02\x00" + text(b"C:\\TEMP\\") +
                          attachment(b"C:\\src\\a\\report.doc", b"report.doc") +
                          attachment(b"C:\\src\\b\\report.doc", b"report.doc", 0x20),
        "unreadable-second": SINGLE + b"\x00\x03\x00" + text(b"C:\\TEMP\\") +
                             attachment(b"C:\\src\\x", b"x") + attachment(b"C:\\src\\y", b"y", 0x04) +
                             attachment(b"C:\\src\\z", b"z"),
        "copy-fails": CP932 + b"\x00\x02\x00" + text(b"C:\\" + TABLE + b"\\") +
                      attachment(b"C:\\src\\" + TABLE, None) + attachment(b"C:\\src\\w", b"w", 0x08),
        "null-path": SINGLE + b"\x00\x01\x00" + text(b"C:\\TEMP\\") + attachment(None, b"x"),
        "null-files": SINGLE + b"\x01\x02\x00" + text(b"C:\\TEMP\\"),
        "no-folder": SINGLE + b"\x02\x01\x00" + text(b"C:\\TEMP\\") + attachment(b"C:\\src\\x", b"x"),
        "no-memory": SINGLE + b"\x00\x03\xc2" + text(b"C:\\TEMP\\") + attachment(b"C:\\a", b"a") +
                     attachment(b"C:\\b", b"b") + attachment(b"C:\\c", b"c"),
    },
    "attachment_message_fuzz": {
        "path": SINGLE + b"\x08\x82" + text(b"C:\\src\\report.doc", b"report.doc"),
        "name-only": SINGLE + b"\x01\x82" + text(b"report.doc"),
        "cut-cp932": CP932 + b"\x00\x14" + text(TABLE * 20, b""),
        "no-file": SINGLE + b"\x04\x01",
    },
    "send_command_line_fuzz": {
        "file-and-attachments": b"\x00\x02\x00" + text(b"C:\\Apps\\Mail", b"C:\\TEMP\\vtr1F.tmp",
                                                       b"C:\\TEMP\\\\ostrimotemp\\report.doc",
                                                       b"C:\\TEMP\\\\ostrimotemp\\report(0).doc"),
        "send-only": b"\x01\x00\x00" + text(b"C:\\Program Files\\Corvenu"),
        "no-memory": b"\x00\x01\xc1" + text(b"C:\\Mail", b"C:\\TEMP\\vtr1.tmp", b"C:\\TEMP\\\\ostrimotemp\\a"),
    },
    "utf8_decode_fuzz": {
        "mixed": "a\u00e9\u20ac\U0001F600".encode("utf-8"),
        "largest": b"\xf4\x8f\xbf\xbf\xf4\x90\x80\x80",
        "overlong-and-surrogate": b"\xc0\xaf\xe0\x80\xaf\xed\xa0\x80",
        "truncated": b"x\xf0\x9f\x98",
    },
    "recipient_name_fuzz": {
        "address": SINGLE + text(b"bea@example.com"),
        "smtp-prefix": SINGLE + text(b"smtp:bea@example.com"),
        "display-and-address": SINGLE + text(b"\"Lind, Bea\" <bea@example.com>"),
        "plain-name": SINGLE + text(b"Bea Lind"),
        "empty": SINGLE + text(b""),
        # 932: an "@" that is a trail byte; a lead byte before "<", which stands alone.
        "cp932-trail-at": CP932 + text(b"a\x8c@b <x\x81@y>"),
        "cp932-lead-before-bracket": CP932 + text(b"\x93\xfa\x81<bea@example.com>"),
        "blanks-alone": CP932 + text(b" \t\x81\x40\r\n"),
        "quotes-and-separators": SINGLE + text(b" \"Eve <SMTP:smtp:a,b@c;d>"),
    },
    "diagnostic_line_fuzz": {
        # capacity (x 5 bytes), the error, the subject.
        "forged-line": SINGLE + b"\xcc" + b"\x00\x00\x00\x05" + text(b"C:\\a.txt\r\nostrimo: CopyFileA C:\\b: error 5"),
        "cp932-cut": CP932 + b"\x08" + b"\x00\x00\x00\x02" + text(b"abc\x93\xfa\x81\ndefg\x81"),
        "no-subject": SINGLE + b"\xff" + b"\xff\xff\xff\xff" + text(b""),
    },
    "document_lists_fuzz": {
        "two-files": SINGLE + b"\x00\x00" + text(b";", b"C:\\a.doc;C:\\b.xls", b"A.doc;B.xls"),
        "empty-entries": SINGLE + b"\x00\x00" + text(b";", b";;C:\\a;;C:\\b;", b";A;;;B"),
        "fewer-names": SINGLE + b"\x00\x00" + text(b";", b"C:\\a;C:\\b;C:\\c", b"A"),
        "no-names": SINGLE + b"\x04\x00" + text(b";", b"C:\\a;C:\\b"),
        "no-delimiter": SINGLE + b"\x01\x00" + text(b"C:\\a", b"A"),
        "no-memory": SINGLE + b"\x00\xc1" + text(b";", b"C:\\a;C:\\b", b"A"),
        "device-and-separators": SINGLE + b"\x00\x00" + text(b";", b"C:\\x\\CON;C:\\y", b"a:b|c;.."),
        # 932: "|" as the trail byte of 0x83 0x7C; a lead byte before ";", which stands alone.
        "cp932-trail-delimiter": CP932 + b"\x00\x00" + text(b"|", b"C:\\\x83\x7c.txt|C:\\b", b""),
        "cp932-lead-before-delimiter": CP932 + b"\x00\x00" + text(b";", b"C:\\\x83;C:\\b", b"\x83;B"),
        "blanks-around-entries": CP932 + b"\x00\x00" + text(b";", b"C:\\src\\a.txt ; \x81\x40C:\\b.txt\t; ;",
                                                          b" A.txt ;\r\nB.txt"),
    },
    "pe_facts_fuzz": {
        "not-an-image": b"MZ but not an image",
        "pe32-header-only": b"MZ" + b"\x00" * 58 + b"\x40\x00\x00\x00" + b"PE\x00\x00\x4c\x01\x01\x00"
        + b"\x00" * 12 + b"\xe0\x00\x02\x01" + b"\x0b\x01" + b"\x00" * 90 + b"\x10\x00\x00\x00",
    },
    "checker_report_fuzz": {
        # A healthy entry: DllPath, the name, the mailto values, the three that carry the program.
        "healthy": b"\x01" + text(b"C:\\windows\\system32\\ostrimo.dll") + b"\x01" + text(b"Vantrel")
        + b"\x01" + text(b"URL:MailTo Protocol") + b"\x08" + text(b"\x02") + b"\x01" + text(b"")
        + b"\x01" + text(b"C:\\V\\Vantrel.exe,-101") + b"\x01" + text(b"\"C:\\V\\Vantrel.exe\" /%1")
        + b"\x01" + text(b"\"C:\\V\\Vantrel.exe\"") + b"\x00" + b"\x02" + b"\x00" + text(b"ok", b"", b"")
        + b"\x02" + text(b"C:\\\xe9t\xe9 \"quoted\"\r\n", b"\xf0\x9f", b"VantrelCheck --make-default"),
        "one-program-differs": b"\x01" + text(b"C:\\o.dll") + b"\x01" + text(b"Vantrel") + b"\x01"
        + text(b"URL:MailTo Protocol") + b"\x08" + text(b"") + b"\x01" + text(b"") + b"\x01"
        + text(b"C:\\W.exe,-101") + b"\x01" + text(b"\"C:\\V.exe\" /%1") + b"\x01" + text(b"\"C:\\V.exe\"")
        + b"\x01" + b"\x16",
        "client-key-only": b"\x01" + text(b"C:\\o.dll") + b"\x01" + text(b"vantrel") + b"\x02" * 6 + b"\x01",
    },
    "wide_staged_name_fuzz": {
        # Western: e-acute kept; a fullwidth quote best-fitted to '"'; an omega read back as 'O'.
        "western-look-alikes": b"\x00\x03" + b"\x00\x01\xe9\x00" + b"\x05\x01\x22\x00" + b"\x01\x01O\xcf"
        + wide("a", 5, 0, 6, ".txt") + wide("C:\\d\\x") + b"\x00",
        # 932: a character ending in 0x5C, a lone lead byte, a short trail byte.
        "cp932-trail-backslash": b"\x01\x03" + b"\x04\x02\x95\x5c\x00" + b"\x03\x01\x95\x00"
        + b"\x02\x02\x81\x22\x00" + wide(4, 3, 2, ".") + wide("C:\\", 4, ".doc") + b"\x00",
        "emoji-and-dots": b"\x00\x00" + wide(8, 9, "..") + wide("C:\\", 8, 9) + b"\x01",
    },
    "restart_list_filter_fuzz": {
        # A limit byte, the install folder and one installed file as UTF-16 in byte pairs, then the list.
        "uninstall-left-over": b"\x00" + text(latin1(r"C:\Program Files\Vantrel"), latin1(r"C:\windows\System32\ostrimo.dll"))
        + multi_sz(r"\??\C:\Program Files\Vantrel\uninstall.exe", "", r"\??\C:\other\a.tmp", "",
                   r"\??\C:\Program Files\Vantrel", "", ""),
        "rename-onto-a-library": b"\x01\x01" + text(latin1(r"C:\V"), latin1(r"C:\windows\System32\ostrimo.dll"))
        + multi_sz(r"\??\C:\t.tmp", r"!\??\C:\windows\System32\ostrimo.dll", ""),
        "odd-count-unterminated": b"\x00" + text(latin1(r"C:\V"), latin1(r"C:\f")) + multi_sz(r"\??\C:\a", "")
        + r"\??\C:\V\x".encode("utf-16-le"),
        # A folder in Cyrillic, its pending deletion in capitals; another's beside it.
        "folded-beyond-ascii": b"\x00" + text(latin1("C:\\\u041f\u0430\u043f\u043a\u0430\\Vantrel"), latin1(r"C:\f"))
        + multi_sz("\\??\\C:\\\u041f\u0410\u041f\u041a\u0410\\VANTREL\\uninstall.exe", "",
                   "\\??\\C:\\\u041f\u0410\u041f\u041a\u0410\\Vantrel2", "", ""),
        # The root of a drive as the folder owns no other program's pair on it.
        "root-folder": b"\x00" + text(latin1("C:\\"), latin1(r"C:\windows\System32\ostrimo.dll"))
        + multi_sz(r"\??\C:\other\a.tmp", "", r"\??\C:\windows\System32\ostrimo.dll", "", ""),
    },
}


for target, seeds in SEEDS.items():
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for name, seed in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(seed)

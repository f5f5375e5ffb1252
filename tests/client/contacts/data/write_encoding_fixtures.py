#!/usr/bin/python3
# Writes the contacts files in UTF-8 and GBK that the importer tests read,
# each by a program other than ours, as players' files are:
#   *.csv "python_*"       Python's csv module (its default CRLF line ends)
#   *.csv "libreoffice_*"  LibreOffice Calc, which reads python_utf8.csv and
#                          python_gbk.csv and saves them again as CSV, in
#                          UTF-8 and in GBK
#   *.vcf "vobject_*"      python3-vobject's serialize(), then Python's
#                          codecs for the file's encoding
# Run once by hand (needs the Debian packages python3-vobject and
# libreoffice-calc-nogui); the files it writes are kept beside it, so the
# tests need neither. Usage: write_encoding_fixtures.py [OUTPUT_DIR]
import csv
import os
import shutil
import subprocess
import sys
import tempfile

import vobject

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))

# Columns of a mail client's address-book export; the importer takes the
# given name (0), the surname (1), the mobile phone (7) and the e-mail (16).
HEADER = ["First Name", "Last Name", "Middle Name", "Title", "Suffix", "Nickname", "Company",
          "Mobile Phone", "Home Phone", "Business Phone", "Street", "City", "State",
          "Postal Code", "Country", "Notes", "E-mail Address", "Birthday", "Web Page", "Categories"]

# (given name, surname, mobile, e-mail)
CHINESE = [
    ("三", "张", "13800000001", "zhangsan@example.cn"),
    ("娜娜", "欧阳", "13800000002", "ouyang.nana@example.cn"),
]
# Characters GBK lacks: an emoji (four UTF-8 bytes) and Hangul syllables.
NOT_IN_GBK = [
    ("小😀", "王", "13800000003", "wang@example.cn"),
    ("한나", "金", "13800000004", "kim.hanna@example.kr"),
]
ASCII = [
    ("Si", "Li", "010-5550002", "lisi@example.com"),
    ("Wu", "Wang", "", "wangwu@example.com"),
]
# Two-byte UTF-8 characters only: without a byte-order mark such a file is
# not told from GBK and reads as its bytes.
CYRILLIC = [("Иван", "Петров", "79001234567", "ivan@example.ru")]


def row(given, surname, mobile, email):
    cells = [""] * len(HEADER)
    cells[0], cells[1], cells[7], cells[16] = given, surname, mobile, email
    cells[15] = "met at the fair"
    return cells


def write_csv(name, encoding, people, header=HEADER, shape=row):
    with open(os.path.join(OUT, name), "w", encoding=encoding, newline="") as f:
        out = csv.writer(f)
        out.writerow(header)
        for person in people:
            out.writerow(shape(*person))


def libreoffice_csv(source, name, charset):
    # Filter options: comma, double quote, the charset (76 UTF-8, 85 GBK),
    # read and written the same; the phone columns are read as text so that
    # they keep their leading zeros.
    work = tempfile.mkdtemp()
    try:
        types = "/".join("%d/%d" % (i + 1, 2 if i in (7, 8, 9) else 1) for i in range(len(HEADER)))
        subprocess.run(["soffice", "--headless", "-env:UserInstallation=file://" + work + "/profile",
                        "--infilter=CSV:44,34,%d,1,%s" % (charset, types),
                        "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,%d" % charset,
                        "--outdir", work, os.path.join(OUT, source)],
                       check=True, stdout=subprocess.DEVNULL)
        shutil.copyfile(os.path.join(work, os.path.splitext(source)[0] + ".csv"), os.path.join(OUT, name))
    finally:
        shutil.rmtree(work)


def cards(people):
    text = ""
    for given, surname, mobile, email in people:
        card = vobject.vCard()
        card.add("n").value = vobject.vcard.Name(family=surname, given=given)
        card.add("fn").value = surname + given
        if mobile:
            tel = card.add("tel")
            tel.value = mobile
            tel.type_param = "CELL"
        if email:
            mail = card.add("email")
            mail.value = email
            mail.type_param = "INTERNET"
        text += card.serialize()
    return text


def write_vcf(name, encoding, people):
    with open(os.path.join(OUT, name), "w", encoding=encoding, newline="") as f:
        f.write(cards(people))


write_csv("python_utf8.csv", "utf-8", CHINESE + NOT_IN_GBK + ASCII)
write_csv("python_utf8_bom.csv", "utf-8-sig", CHINESE + NOT_IN_GBK + ASCII)
write_csv("python_gbk.csv", "gbk", CHINESE + ASCII)
write_csv("python_ascii.csv", "ascii", ASCII)
write_csv("python_utf8_two_byte.csv", "utf-8", CYRILLIC)
write_csv("python_utf8_three_columns.csv", "utf-8", CHINESE + ASCII, header=["Name", "Mobile Phone", "E-mail"],
          shape=lambda given, surname, mobile, email: [surname + given, mobile, email])
libreoffice_csv("python_utf8.csv", "libreoffice_utf8.csv", 76)
libreoffice_csv("python_gbk.csv", "libreoffice_gbk.csv", 85)

write_vcf("vobject_utf8.vcf", "utf-8", CHINESE + NOT_IN_GBK + ASCII)
write_vcf("vobject_utf8_bom.vcf", "utf-8-sig", CHINESE + NOT_IN_GBK + ASCII)
write_vcf("vobject_gbk.vcf", "gbk", CHINESE + ASCII)
write_vcf("vobject_ascii.vcf", "ascii", ASCII)

#!/usr/bin/env python3
"""The default-associations file is well-formed and maps mailto to what the setup and the packages
register: the ProgID that Capabilities\\UrlAssociations names (and whose key they write), and the
application name of Capabilities.
    associations_file.py Vantrel-DefaultAppAssociations.xml vantrel.nsi vantrel.wxs.in"""
import re
import sys
import xml.etree.ElementTree as ET


def registered(path, text):
    """(ProgID, application name) as the installer source writes them."""
    if path.endswith(".nsi"):
        progid_key = re.search(r'!define PROGID_KEY "SOFTWARE\\Classes\\([^"]+)"', text)
        url = re.search(r'"\$\{CAPABILITIES_KEY\}\\UrlAssociations" "mailto" "([^"]+)"', text)
        name = re.search(r'"\$\{CAPABILITIES_KEY\}" "ApplicationName" "([^"]+)"', text)
    else:
        progid_key = re.search(r'Key="SOFTWARE\\Classes\\([^"\\]+)" Type="string" Value="URL:MailTo Protocol"', text)
        url = re.search(r'Key="SOFTWARE\\Vantrel\\Capabilities\\UrlAssociations" Name="mailto" Type="string" Value="([^"]+)"', text)
        name = re.search(r'Key="SOFTWARE\\Vantrel\\Capabilities" Name="ApplicationName" Type="string" Value="([^"]+)"', text)
    if not (progid_key and url and name):
        sys.exit(f"{path}: the ProgID key, UrlAssociations\\mailto or ApplicationName is not found")
    if progid_key.group(1) != url.group(1):
        sys.exit(f"{path}: the ProgID key {progid_key.group(1)} and UrlAssociations\\mailto {url.group(1)} differ")
    return url.group(1), name.group(1)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    try:
        root = ET.parse(sys.argv[1]).getroot()
    except ET.ParseError as error:
        sys.exit(f"{sys.argv[1]}: not well-formed: {error}")
    if root.tag != "DefaultAssociations":
        sys.exit(f"{sys.argv[1]}: the root is <{root.tag}>, not <DefaultAssociations>")
    associations = list(root)
    if len(associations) != 1 or associations[0].tag != "Association":
        sys.exit(f"{sys.argv[1]}: expected one <Association>, got {[a.tag for a in associations]}")
    got = associations[0].attrib
    if set(got) != {"Identifier", "ProgId", "ApplicationName"} or got["Identifier"] != "mailto":
        sys.exit(f"{sys.argv[1]}: expected Identifier=\"mailto\", ProgId and ApplicationName, got {got}")
    for source in sys.argv[2:]:
        with open(source, encoding="utf-8") as f:
            progid, name = registered(source, f.read())
        if (got["ProgId"], got["ApplicationName"]) != (progid, name):
            sys.exit(f"{sys.argv[1]}: ProgId {got['ProgId']!r} and ApplicationName {got['ApplicationName']!r}, "
                     f"but {source} registers {progid!r} and {name!r}")


main()

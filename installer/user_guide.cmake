# Cuts the user guide out of README.md, so that the guide has one source, and renders it with
# cmark-gfm (its table extension: the guide's messages and switches are tables) into one HTML page
# with its style sheet inside, which any browser opens from the program folder.
#   cmake -DREADME=<README.md> -DCMARK=<cmark-gfm> -DOUTPUT=<USER-GUIDE.html> -P user_guide.cmake
set(begin_marker "<!-- BEGIN USER GUIDE -->")
set(end_marker "<!-- END USER GUIDE -->")

file(READ "${README}" text)
string(FIND "${text}" "${begin_marker}" begin)
string(FIND "${text}" "${end_marker}" end)
if(begin EQUAL -1 OR end EQUAL -1 OR end LESS begin)
  message(FATAL_ERROR "${README}: no \"${begin_marker}\" ... \"${end_marker}\" section")
endif()
string(LENGTH "${begin_marker}" marker_length)
math(EXPR start "${begin} + ${marker_length}")
math(EXPR length "${end} - ${start}")
string(SUBSTRING "${text}" ${start} ${length} guide)
string(STRIP "${guide}" guide)
if(guide STREQUAL "")
  message(FATAL_ERROR "${README}: the user guide section is empty")
endif()

set(markdown "${OUTPUT}.md")
file(WRITE "${markdown}" "${guide}\n")
execute_process(COMMAND "${CMARK}" --extension table --to html "${markdown}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE body ERROR_VARIABLE err)
file(REMOVE "${markdown}")
if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR NOT body MATCHES "<table>")
  message(FATAL_ERROR "${CMARK} did not render the guide with its tables (${rc}):\n${err}")
endif()

file(WRITE "${OUTPUT}" [=[<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Vantrel user guide</title>
<style>
body { font-family: "Segoe UI", Tahoma, sans-serif; font-size: 15px; line-height: 1.45; color: #1b1b1b;
       max-width: 58em; margin: 2em auto; padding: 0 1.5em; }
h2 { font-size: 1.7em; border-bottom: 1px solid #ccc; padding-bottom: .2em; }
h3 { font-size: 1.25em; margin-top: 1.8em; }
code, pre { font-family: Consolas, "Courier New", monospace; font-size: .92em; background: #f3f3f3; }
code { padding: 0 .2em; }
pre { padding: .6em .8em; overflow-x: auto; border: 1px solid #ddd; }
pre code { padding: 0; background: none; }
table { border-collapse: collapse; margin: 1em 0; }
th, td { border: 1px solid #bbb; padding: .35em .6em; text-align: left; vertical-align: top; }
th { background: #e8eef5; }
tr:nth-child(even) td { background: #fafafa; }
</style>
</head>
<body>
]=] "${body}" "</body>\n</html>\n")

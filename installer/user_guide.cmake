# Cuts the user guide out of README.md, so that the guide has one source, and renders it with
# cmark-gfm (its table extension: the guide's messages and switches are tables) into one HTML page
# with its style sheet inside, which any browser opens from the program folder. The page opens on its
# title, with the release's version, and a contents list made here from the headings, each of which
# gets an anchor: a section added to the README is in the list without anyone keeping it.
#   cmake -DREADME=<README.md> -DCMARK=<cmark-gfm> -DVERSION=<release version> -DOUTPUT=<USER-GUIDE.html>
#         -P user_guide.cmake
cmake_policy(VERSION 3.25)
foreach(var README CMARK VERSION OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "user_guide.cmake: -D${var}=... is missing")
  endif()
endforeach()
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

# The guide's own heading becomes the page's title; the sections below it are listed.
set(title "Vantrel ${VERSION} user guide")
string(REGEX MATCH "^<h2>[^\n]*</h2>\n" guide_heading "${body}")
if(guide_heading STREQUAL "")
  message(FATAL_ERROR "${README}: the user guide does not open on its \"## \" heading")
endif()
string(LENGTH "${guide_heading}" heading_length)
string(SUBSTRING "${body}" ${heading_length} -1 body)
# Out of the way of CMake's lists while the headings are taken apart (entities end in one).
string(REPLACE ";" "<semicolon>" body "${body}")
string(REGEX MATCHALL "<h[3-6]>[^\n]*</h[3-6]>" headings "${body}")
set(anchors)
set(toc "<nav class=\"contents\">\n<h2>Contents</h2>\n<ul>\n")
set(depth 3)
set(first TRUE)
foreach(heading IN LISTS headings)
  string(REGEX MATCH "^<h([3-6])>(.*)</h[3-6]>$" parts "${heading}")
  set(level ${CMAKE_MATCH_1})
  set(label "${CMAKE_MATCH_2}")
  # The anchor: the heading's words in small letters, joined by hyphens.
  string(REGEX REPLACE "<[^>]*>|&[a-z0-9#]+<semicolon>" "" anchor "${label}")
  string(TOLOWER "${anchor}" anchor)
  string(REGEX REPLACE "[^a-z0-9]+" "-" anchor "${anchor}")
  string(REGEX REPLACE "^-|-$" "" anchor "${anchor}")
  if(anchor STREQUAL "" OR anchor IN_LIST anchors)
    message(FATAL_ERROR "${README}: the guide's heading \"${label}\" gives no anchor of its own")
  endif()
  list(APPEND anchors "${anchor}")
  string(REPLACE "${heading}" "<h${level} id=\"${anchor}\">${label}</h${level}>" body "${body}")
  if(level GREATER depth)
    foreach(i RANGE ${depth} ${level})
      if(NOT i EQUAL level)
        string(APPEND toc "\n<ul>\n")
      endif()
    endforeach()
  elseif(NOT first)
    string(APPEND toc "</li>\n")
    while(depth GREATER level)
      string(APPEND toc "</ul>\n</li>\n")
      math(EXPR depth "${depth} - 1")
    endwhile()
  endif()
  set(depth ${level})
  set(first FALSE)
  string(APPEND toc "<li><a href=\"#${anchor}\">${label}</a>")
endforeach()
if(first)
  message(FATAL_ERROR "${README}: the user guide has no sections")
endif()
string(APPEND toc "</li>\n")
while(depth GREATER 3)
  string(APPEND toc "</ul>\n</li>\n")
  math(EXPR depth "${depth} - 1")
endwhile()
string(APPEND toc "</ul>\n</nav>\n")
string(REPLACE "<semicolon>" ";" body "${body}")
string(REPLACE "<semicolon>" ";" toc "${toc}")

file(WRITE "${OUTPUT}" [=[<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
]=] "<title>${title}</title>" [=[
<style>
body { font-family: "Segoe UI", Tahoma, sans-serif; font-size: 15px; line-height: 1.45; color: #1b1b1b;
       max-width: 58em; margin: 2em auto; padding: 0 1.5em; }
h1 { font-size: 2em; }
nav.contents { border: 1px solid #ccc; background: #f7f9fb; padding: .2em 1.2em .6em; }
nav.contents h2 { font-size: 1.2em; border: none; }
nav.contents ul { margin: .2em 0; }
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
]=] "<h1>${title}</h1>\n" "${toc}" "${body}" "</body>\n</html>\n")

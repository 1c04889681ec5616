# Cuts the user guide out of README.md, so that the guide has one source, and writes it with CRLF line
# ends for the Windows users who open it in Notepad.
#   cmake -DREADME=<README.md> -DOUTPUT=<USER-GUIDE.txt> -P user_guide.cmake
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
string(REPLACE "\r\n" "\n" guide "${guide}")
string(REPLACE "\n" "\r\n" guide "${guide}")
file(WRITE "${OUTPUT}" "${guide}\r\n")

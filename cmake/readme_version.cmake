# Every release file README.md names (Vantrel-<version>-setup.exe, Vantrel-<version>.zip) carries the
# release's version.
#   cmake -DREADME=<README.md> -DRELEASE_VERSION=<a.b.c.d> -P readme_version.cmake
file(READ "${README}" text)
string(REGEX MATCHALL "Vantrel-[0-9][0-9.]*[0-9]" names "${text}")
if(NOT names)
  message(FATAL_ERROR "${README} names no release file (Vantrel-${RELEASE_VERSION}-setup.exe)")
endif()
list(REMOVE_DUPLICATES names)
list(REMOVE_ITEM names "Vantrel-${RELEASE_VERSION}")
if(names)
  list(JOIN names ", " names)
  message(FATAL_ERROR "${README} names ${names}; the version is ${RELEASE_VERSION}")
endif()

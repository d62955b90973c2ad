# Fails when the program imports one of the libraries in LATER (a list of file names). Everything
# an executable imports is loaded, with what it imports in turn, before its first line runs, so a
# library that only some command needs is loaded when that command first runs instead.
#   cmake -DOBJDUMP=... -DPROGRAM=... -DLATER=a.dll;b.dll -P ProgramImports.cmake
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "DLL Name: [^\r\n]+" lines "${dump}")
if(NOT lines)
  message(FATAL_ERROR "${PROGRAM} lists no imported libraries")
endif()
string(TOLOWER "${lines}" imported)
foreach(library IN LISTS LATER)
  string(TOLOWER "${library}" library)
  list(FIND imported "dll name: ${library}" found)
  if(NOT found EQUAL -1)
    message(FATAL_ERROR "${PROGRAM} imports ${library}, which start-up does not need")
  endif()
endforeach()

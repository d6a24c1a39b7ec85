# Builds the help program VelmoraHelp (run by cmake -P from CMakeLists.txt).
#
# Every NOTES_DIR/NN-name.txt is one note in UTF-8: its first line is the
# title, the rest the body (line ends at its end dropped). The notes are saved
# with "velmora-cli add" in a fresh collection WORK_DIR/VelmoraHelp, which
# "velmora-cli export exe" then writes as OUTPUT with STUB as the viewer.
# Any message from velmora-cli (a cut note, a failure) stops the build.

foreach(var CLI STUB NOTES_DIR WORK_DIR OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "build_help.cmake needs -D${var}=...")
  endif()
endforeach()

# Runs velmora-cli with the arguments after `input` (a file for its standard
# input, or "" for none); fails the build unless it succeeds in silence.
function(run_cli input)
  if(input)
    set(stdin INPUT_FILE ${input})
  endif()
  execute_process(COMMAND ${CLI} ${ARGN} ${stdin}
                  RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
  if(NOT result EQUAL 0 OR NOT errors STREQUAL "")
    message(FATAL_ERROR "velmora-cli ${ARGN}: ${result}\n${errors}")
  endif()
endfunction()

set(collection ${WORK_DIR}/VelmoraHelp)
set(body_file ${WORK_DIR}/VelmoraHelp-note.txt)
file(REMOVE ${collection}.ind ${collection}.txb)

# Only the notes: CMakeLists.txt beside them is no note.
file(GLOB notes ${NOTES_DIR}/[0-9][0-9]-*.txt)
list(SORT notes)
if(NOT notes)
  message(FATAL_ERROR "no help notes in ${NOTES_DIR}")
endif()
foreach(note IN LISTS notes)
  file(READ ${note} text)
  string(FIND "${text}" "\n" end_of_title)
  if(end_of_title LESS 1)
    message(FATAL_ERROR "${note}: the first line must be the title, followed by the text")
  endif()
  string(SUBSTRING "${text}" 0 ${end_of_title} title)
  math(EXPR body_start "${end_of_title} + 1")
  string(SUBSTRING "${text}" ${body_start} -1 body)
  string(REGEX REPLACE "\r$" "" title "${title}")
  if(title MATCHES ";")
    message(FATAL_ERROR "${note}: a title here cannot hold \";\"")
  endif()
  string(REGEX REPLACE "[\r\n]+$" "" body "${body}")
  file(WRITE ${body_file} "${body}")
  run_cli(${body_file} add ${collection} "${title}")
endforeach()

# Written beside the output and renamed into place, so that a failed build
# never leaves a partial program that looks up to date.
# The viewer is copied without its symbols: the help program is installed
# as built (never stripped afterwards, which would cut off its notes), so it
# is made small here.
set(stub ${STUB})
if(STRIP AND EXISTS "${STRIP}")
  set(stub ${WORK_DIR}/Dravik-stub)
  file(COPY_FILE ${STUB} ${stub})
  execute_process(COMMAND ${STRIP} --strip-all ${stub} RESULT_VARIABLE stripped)
  if(NOT stripped EQUAL 0)
    set(stub ${STUB})
  endif()
endif()
run_cli("" export exe ${collection} ${OUTPUT}.new --stub ${stub})
file(RENAME ${OUTPUT}.new ${OUTPUT})

# cmake -DSOURCE=page.html -DOUTPUT=out.html -DSCREENSHOTS=folder -P EmbedManual.cmake
#
# Makes one manual page self-contained: the style sheet linked as "manual.css" is put inline, and
# every <img src="screenshots/NAME.png"> becomes a data: URI of that PNG, so the page opens from the
# disk in any browser with no other file beside it. A figure whose screenshot is not there yet is
# left out with a warning rather than shown as a broken image.

foreach(_required SOURCE OUTPUT SCREENSHOTS)
  if(NOT DEFINED ${_required})
    message(FATAL_ERROR "EmbedManual.cmake needs -D${_required}=...")
  endif()
endforeach()

file(READ "${SOURCE}" _page)
get_filename_component(_source_dir "${SOURCE}" DIRECTORY)

file(READ "${_source_dir}/manual.css" _css)
string(REPLACE "<link rel=\"stylesheet\" href=\"manual.css\">" "<style>\n${_css}</style>" _page "${_page}")

string(REGEX MATCHALL "src=\"screenshots/[A-Za-z0-9_.-]+\\.png\"" _references "${_page}")
list(REMOVE_DUPLICATES _references)
foreach(_reference IN LISTS _references)
  string(REGEX REPLACE "^src=\"screenshots/(.*)\"$" "\\1" _name "${_reference}")
  set(_file "${SCREENSHOTS}/${_name}")
  if(EXISTS "${_file}")
    execute_process(COMMAND base64 -w0 "${_file}" OUTPUT_VARIABLE _data RESULT_VARIABLE _result)
    if(NOT _result EQUAL 0)
      message(FATAL_ERROR "base64 failed on ${_file}")
    endif()
    string(REPLACE "${_reference}" "src=\"data:image/png;base64,${_data}\"" _page "${_page}")
  else()
    message(WARNING "manual: screenshot ${_name} is missing; its figure is left out of ${OUTPUT}")
    string(REGEX REPLACE "<figure>[^\n]*${_reference}[^\n]*</figure>\n?" "" _page "${_page}")
  endif()
endforeach()

# An image, script or style sheet still read from a file beside the page would break the one-file
# promise. Plain links (to the other language's page) are fine.
string(REGEX MATCH "(src=\"[^\"#:]+\"|<link[^>]*href=\"[^\"#:]+\")" _external "${_page}")
if(_external)
  message(FATAL_ERROR "${SOURCE} refers to a file outside the page: ${_external}")
endif()

file(WRITE "${OUTPUT}" "${_page}")

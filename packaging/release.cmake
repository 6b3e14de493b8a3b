# A release is the packaging changelog's latest entry: its version is the
# project's, and its date is the one the manual page and the AppStream
# metadata give. Sets VELMAR_RELEASE_VERSION and VELMAR_RELEASE_DATE
# (YYYY-MM-DD).
set(VELMAR_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VELMAR_CHANGELOG})
file(STRINGS ${VELMAR_CHANGELOG} heading LIMIT_COUNT 1 REGEX "^velmar \\(")
file(STRINGS ${VELMAR_CHANGELOG} trailer LIMIT_COUNT 1 REGEX "^ -- ")
# velmar (1.0.0) unstable; urgency=medium
if(NOT heading MATCHES "^velmar \\(([0-9]+\\.[0-9]+\\.[0-9]+)\\)")
  message(FATAL_ERROR "${VELMAR_CHANGELOG}: the latest entry names no version: ${heading}")
endif()
set(VELMAR_RELEASE_VERSION ${CMAKE_MATCH_1})
#  -- Name <address>  Fri, 25 Dec 2026 00:00:00 +0000
if(NOT trailer MATCHES "  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "${VELMAR_CHANGELOG}: the latest entry has no date: ${trailer}")
endif()
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
if(month LESS 0)
  message(FATAL_ERROR "${VELMAR_CHANGELOG}: the latest entry's month is not one: ${trailer}")
endif()
math(EXPR month "${month} + 1")
foreach(part day month)
  string(LENGTH "${${part}}" length)
  if(length EQUAL 1)
    set(${part} 0${${part}})
  endif()
endforeach()
set(VELMAR_RELEASE_DATE ${year}-${month}-${day})

# The origins of the two outside dictionaries that the dictionary search links to are fixed when
# the program is built: read from the hand-editable settings file they could point a link at any
# scheme or host. Each must be https:// and a host name; ChhoeHoana's may be empty (no links).
#
# Included by the build; also runs on its own to check values:
#   cmake -DSOWLAN_MOE_DICT_ORIGIN=... -DSOWLAN_CHHOE_DICT_ORIGIN=... -P LookupOrigins.cmake
function(sowlan_check_lookup_origin variable allow_empty)
  set(value "${${variable}}")
  if(value STREQUAL "" AND allow_empty)
    return()
  endif()
  set(label "[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?")
  if(NOT value MATCHES "^https://${label}(\\.${label})*$")
    message(FATAL_ERROR
      "${variable} must be https:// followed by a host name, with no path, port or user: "
      "\"${value}\" is not")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  sowlan_check_lookup_origin(SOWLAN_MOE_DICT_ORIGIN FALSE)
  sowlan_check_lookup_origin(SOWLAN_CHHOE_DICT_ORIGIN TRUE)
endif()

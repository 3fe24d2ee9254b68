# The settings program's application id and the addresses its About page and Download button
# open are fixed when it is built. Each address must be https:// or mailto: with no quote,
# backslash or white space; an empty one leaves its About row out and the Download button
# insensitive.
#
# Included by the build; also runs on its own to check values:
#   cmake -DSOWLAN_WEBSITE_ADDRESS=... -P SettingsLinks.cmake
set(SOWLAN_SETTINGS_LINK_VARIABLES
  SOWLAN_DOWNLOAD_ADDRESS SOWLAN_SPONSOR_ADDRESS SOWLAN_WEBSITE_ADDRESS SOWLAN_SOURCE_ADDRESS
  SOWLAN_CHAT_ADDRESS SOWLAN_FACEBOOK_ADDRESS SOWLAN_INSTAGRAM_ADDRESS SOWLAN_THREADS_ADDRESS
  SOWLAN_EMAIL_ADDRESS)

function(sowlan_check_settings_link variable)
  set(value "${${variable}}")
  if(value STREQUAL "")
    return()
  endif()
  if(NOT value MATCHES "^(https://[A-Za-z0-9]|mailto:[^@ ]+@)[^\"\\\\ \t\r\n]*$")
    message(FATAL_ERROR "${variable} must be an https:// or mailto: address: \"${value}\" is not")
  endif()
endfunction()

function(sowlan_check_application_id variable)
  set(value "${${variable}}")
  set(part "[A-Za-z_][A-Za-z0-9_-]*")
  if(NOT value MATCHES "^${part}(\\.${part})*\\.Settings$")
    message(FATAL_ERROR "${variable} must be a reverse-domain name ending in .Settings: \"${value}\"")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  if(DEFINED SOWLAN_SETTINGS_APPLICATION_ID)
    sowlan_check_application_id(SOWLAN_SETTINGS_APPLICATION_ID)
  endif()
  foreach(variable IN LISTS SOWLAN_SETTINGS_LINK_VARIABLES)
    sowlan_check_settings_link(${variable})
  endforeach()
endif()

# Installs the ibus component twice into DESTDIR roots, once with the configured prefix and once
# with another given at install time, and checks the exec line and the program in each.
function(install_and_check destdir prefix)
  file(REMOVE_RECURSE ${destdir})
  set(args --install ${BUILD_DIR} --component ibus)
  if(NOT prefix STREQUAL PREFIX)
    list(APPEND args --prefix ${prefix})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${destdir} ${CMAKE_COMMAND} ${args}
    RESULT_VARIABLE result OUTPUT_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "install into ${destdir} failed: ${result}")
  endif()
  set(xml ${destdir}${prefix}/${DATA}/ibus/component/sowlan.xml)
  file(READ ${xml} text)
  foreach(want
      "<exec>${prefix}/${LIBEXEC}/ibus-engine-sowlan --ibus</exec>"
      "<name>org.freedesktop.IBus.Sowlan</name>" "<version>3.8.0</version>"
      "<name>sowlan</name>" "<language>nan</language>" "<longname>Sowlan</longname>"
      "<layout>us</layout>" "<icon>sowlan-tl-hanji</icon>" "<symbol>台</symbol>"
      "<setup>/usr/bin/sowlan-settings</setup>")
    string(FIND "${text}" "${want}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${xml} lacks ${want}:\n${text}")
    endif()
  endforeach()
  if(NOT EXISTS ${destdir}${prefix}/${LIBEXEC}/ibus-engine-sowlan)
    message(FATAL_ERROR "no program in ${destdir}${prefix}/${LIBEXEC}")
  endif()
endfunction()

install_and_check(${ROOT}/configured ${PREFIX})
install_and_check(${ROOT}/other /opt/sowlan-check)

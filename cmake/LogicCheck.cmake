# tolvex_check_logic(<target> <folders...>)
# Fails the configuration when the logic library can reach Qt's widgets or GUI module:
# - its link libraries (direct and interface) may not name Qt5::Widgets or Qt5::Gui;
# - no source or header in the given folders, outside their gui/ sub-folders, may include a
#   header of QtWidgets or QtGui or use the QtWidgets module.
# The same source check by hand:  scripts/check_logic.sh
function(tolvex_check_logic target)
  foreach(prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(libs ${target} ${prop})
    if(libs)
      foreach(lib ${libs})
        if(lib MATCHES "Qt5::(Widgets|Gui)")
          message(FATAL_ERROR "${target} links ${lib}: the logic library must stay free of widgets")
        endif()
      endforeach()
    endif()
  endforeach()

  # Every header name that QtWidgets and QtGui install (QWidget, QLineEdit, QPixmap, ...).
  set(names)
  foreach(dir ${Qt5Widgets_INCLUDE_DIRS} ${Qt5Gui_INCLUDE_DIRS})
    if(dir MATCHES "Qt(Widgets|Gui)$")
      file(GLOB headers RELATIVE ${dir} ${dir}/*)
      list(APPEND names ${headers})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)

  foreach(folder ${ARGN})
    file(GLOB_RECURSE files CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/${folder}/*.h ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    foreach(f ${files})
      if(f MATCHES "/gui/")
        continue()
      endif()
      file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*<|QApplication|QT_WIDGETS_LIB")
      foreach(line ${lines})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>.*$" "\\1" header "${line}")
        if(header MATCHES "^Qt(Widgets|Gui)/" OR header IN_LIST names OR line MATCHES "QApplication|QT_WIDGETS_LIB")
          message(FATAL_ERROR "${f} belongs to the logic library but uses widgets: ${line}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

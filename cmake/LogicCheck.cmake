# tolvex_check_logic(<target>)
# Fails the configuration when the logic library can reach Qt's widgets or GUI module. The files
# checked are the target's own sources (headers included), so the list of logic folders is
# written once, where the folders add their sources:
# - its link libraries (direct and interface) may not name Qt5::Widgets or Qt5::Gui;
# - none of its sources may lie in a gui/ folder;
# - none of its sources may include a header of QtWidgets or QtGui, use the QtWidgets module,
#   or include one of our own headers from a gui/ folder.
# The tests that need no widget link this target alone, so a logic file that calls into widget
# code also fails their link. The same check by hand:  scripts/check_logic.sh

# tolvex_check_no_widgets(<target>)
# Fails the configuration when the target's link libraries (direct and interface) name Qt Gui or
# Widgets, or the widget side of ours (Brannic, the scripted boxes of the tests).
function(tolvex_check_no_widgets target)
  foreach(prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(libs ${target} ${prop})
    if(libs)
      foreach(lib ${libs})
        if(lib MATCHES "Qt5::(Widgets|Gui)|^Brannic$|^tolvex_testsupport$")
          message(FATAL_ERROR "${target} links ${lib}: logic must stay free of widgets")
        endif()
      endforeach()
    endif()
  endforeach()
endfunction()

function(tolvex_check_logic target)
  tolvex_check_no_widgets(${target})

  # Every header name that QtWidgets and QtGui install (QWidget, QLineEdit, QPixmap, ...).
  set(names)
  foreach(dir ${Qt5Widgets_INCLUDE_DIRS} ${Qt5Gui_INCLUDE_DIRS})
    if(dir MATCHES "Qt(Widgets|Gui)$")
      file(GLOB headers RELATIVE ${dir} ${dir}/*)
      list(APPEND names ${headers})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)

  get_target_property(files ${target} SOURCES)
  foreach(f ${files})
    if(NOT f MATCHES "\\.(h|cpp)$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE ${f})
      set(f ${CMAKE_SOURCE_DIR}/${f})
    endif()
    file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR} ${f})
    if(shown MATCHES "(^|/)gui/")
      message(FATAL_ERROR "${shown} lies in a gui/ folder but is a source of ${target}")
    endif()
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]|QApplication|QT_WIDGETS_LIB")
    foreach(line ${lines})
      set(header "")
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>")
        set(header "${CMAKE_MATCH_1}")
      endif()
      if(header MATCHES "^Qt(Widgets|Gui)/" OR header IN_LIST names
         OR line MATCHES "QApplication|QT_WIDGETS_LIB"
         OR line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*/)?gui/")
        message(FATAL_ERROR "${shown} belongs to the logic library but uses widgets: ${line}")
      endif()
    endforeach()
  endforeach()
endfunction()

# Fails when a source includes a folder above its own or beside it, or when
# the core includes a widget header. Run as: cmake -DSRC=<src folder> -P layers.cmake
#
# Order, lowest first; a folder may include its own headers and those of
# folders with a lower rank. Folders of the same rank do not see each other.
set(rank_base 0)
set(rank_link 1)
set(rank_codec 1)
set(rank_engine 2)
set(rank_params 3)
set(rank_records 3)
set(rank_terminals 3)
set(rank_profiles 4)
# The gateway log stands on the workflows' types; the lower layers report to it
# through engine/operationrecorder.h, handed in by the program's assembly.
set(rank_gatelog 5)
# A whole installation in one file stands on the profiles' XML and the terminal
# records; the command line and the window use it.
set(rank_site 5)
set(rank_app 6)
# The window's tables are plain data: the window and the command line stand
# on them, side by side, neither seeing the other.
set(rank_tables 7)
# The commissioning report paints on Qt's PDF writer: above the tables whose
# captions it prints, below the command line that writes it.
set(rank_report 8)
set(rank_ui 9)
set(rank_cli 9)
# The history chart: a library the window loads by name, never includes.
set(rank_chart 9)
# The simulator plays the device: it stands on base and link alone.
set(allowed_sim base link)
set(core_folders base link codec engine params records terminals profiles gatelog site app tables sim cli)

if(NOT SRC)
  message(FATAL_ERROR "usage: cmake -DSRC=<src folder> -P layers.cmake")
endif()

file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.cpp")
set(faults "")
set(checked 0)
foreach(f ${files})
  string(REGEX MATCH "^[^/]+" folder "${f}")
  if(folder STREQUAL f)
    continue()  # main.cpp: the program itself, on top of everything
  endif()
  if(NOT DEFINED rank_${folder} AND NOT folder STREQUAL "sim")
    list(APPEND faults "${f}: folder '${folder}' has no place in the order")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(STRINGS "${SRC}/${f}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(line MATCHES "#[ \t]*include[ \t]*\"([^/\"]+)/")
      set(target "${CMAKE_MATCH_1}")
      if(target STREQUAL folder)
        continue()
      endif()
      if(folder STREQUAL "sim")
        list(FIND allowed_sim "${target}" at)
        if(at LESS 0)
          list(APPEND faults "${f}: the simulator includes ${target}/ (${line})")
        endif()
      elseif(NOT DEFINED rank_${target})
        list(APPEND faults "${f}: includes ${target}/, which has no place in the order (${line})")
      elseif(NOT rank_${target} LESS rank_${folder})
        list(APPEND faults "${f}: ${folder}/ includes ${target}/, which is not below it (${line})")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<(Qt(Widgets|Gui)/|QWidget|QApplication|QMainWindow|QDialog|QLabel|QPushButton|QLineEdit|QComboBox|QCheckBox|QMessageBox|QFileDialog|QTableView|QListWidget|QAbstractButton|QAbstractItemView|QBoxLayout|QGridLayout|QStatusBar|QToolBar|QProgressBar|QTabWidget|QDateTimeEdit|QHeaderView|QGroupBox|QSpinBox|QPainter|QColor|QFont|QGuiApplication)")
      list(FIND core_folders "${folder}" at)
      if(at GREATER_EQUAL 0)
        list(APPEND faults "${f}: widget or GUI header in the core (${line})")
      endif()
    endif()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no sources found under ${SRC}")
endif()
if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Includes against the order of folders:\n${text}")
endif()
message(STATUS "${checked} files keep the order of folders")

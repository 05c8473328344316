# Each folder includes only its own files and the layers below it: the core (support, then
# config, then gps) no Qt; controls the core and Qt; the map the core and Qt; views controls,
# the map and the sky and path painters; app everything below it. The sky and path painters
# draw with Qt Gui for the batch tool as well, so they know nothing of the widgets; the batch
# tool (cli) knows only the core and its picture module, which adds Qt Gui, the two painters and
# the map. The libraries' links catch calls that reach up; this catches the includes, which
# compile anyway as every folder shares one include root.
# Run as: cmake -DSRC=<source folder> -P check_layering.cmake
cmake_minimum_required(VERSION 3.25)

# folder|Qt allowed|folders it may include (its own files always), each checked as a prefix of
# the included file's path from SRC. A file follows the rule of the deepest folder holding it.
set(rules
  ".|yes|support config gps controls views app"
  "support|no|"
  "config|no|support"
  "gps|no|support config"
  "cli|no|support config gps"
  "cli/picture|yes|support config gps map views/sky views/path"
  "controls|yes|support config gps"
  "map|yes|support config gps"
  "views|yes|support config gps controls map"
  "views/sky|yes|support config gps"
  "views/path|yes|support config gps"
  "app|yes|support config gps controls map views")

set(rule_folders "")
foreach(rule ${rules})
  string(REPLACE "|" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(GET parts 1 qt_${folder})
  list(GET parts 2 below)
  string(REPLACE " " ";" below "${below}")
  set(allowed_${folder} ${folder} ${below})
  list(APPEND rule_folders ${folder})
endforeach()

# The deepest folder with a rule that holds the file (relative to SRC), in `result`.
function(rule_folder file result)
  get_filename_component(folder ${file} DIRECTORY)
  if(folder STREQUAL "")
    set(folder ".")
  endif()
  while(NOT folder IN_LIST rule_folders AND NOT folder STREQUAL "")
    get_filename_component(folder ${folder} DIRECTORY)
  endwhile()
  set(${result} "${folder}" PARENT_SCOPE)
endfunction()

# The fault of one include line of a file in `folder`, or "" in `result`.
function(include_fault folder file_dir line result)
  set(fault "")
  if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<Q")
    if(NOT qt_${folder})
      set(fault "Qt in a folder that must build without it")
    endif()
  elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
    set(included ${CMAKE_MATCH_1})
    # A path beside the including file counts from its folder, as the compiler finds it there.
    if(EXISTS ${SRC}/${file_dir}/${included})
      file(RELATIVE_PATH included ${SRC} ${SRC}/${file_dir}/${included})
    endif()
    set(found FALSE)
    foreach(prefix ${allowed_${folder}})
      if(prefix STREQUAL "." OR included MATCHES "^${prefix}/")
        set(found TRUE)
      endif()
    endforeach()
    if(NOT found)
      set(fault "${included} is above ${folder} or beside it")
    endif()
  endif()
  set(${result} "${fault}" PARENT_SCOPE)
endfunction()

set(faults "")
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.cpp)
foreach(file ${files})
  rule_folder(${file} folder)
  if(folder STREQUAL "")
    string(APPEND faults "  ${SRC}/${file}: no layering rule for its folder\n")
    continue()
  endif()
  get_filename_component(file_dir ${file} DIRECTORY)
  # Line numbers: the text between one include and the next is counted as it is passed.
  # Each search starts at a line's start, so an include quoted in a comment is not taken for it.
  file(READ ${SRC}/${file} text)
  set(rest "\n${text}")
  file(STRINGS ${SRC}/${file} includes REGEX "^[ \t]*#[ \t]*include")
  set(line_number 0)
  foreach(line ${includes})
    string(FIND "${rest}" "\n${line}" at)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${rest}" 0 ${at} before)
    string(REGEX MATCHALL "\n" newlines "${before}")
    list(LENGTH newlines count)
    math(EXPR line_number "${line_number} + ${count}")
    string(LENGTH "${line}" length)
    math(EXPR at "${at} + ${length}")
    string(SUBSTRING "${rest}" ${at} -1 rest)
    include_fault(${folder} "${file_dir}" "${line}" fault)
    if(fault)
      string(APPEND faults "  ${SRC}/${file}:${line_number}: ${line}  (${fault})\n")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Includes across the layers:\n${faults}")
endif()

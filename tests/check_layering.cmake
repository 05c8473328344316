# Each layer includes only from the layers below it: the core (support, config, gps) no Qt and
# nothing of the user interface, controls nothing of views or app, views nothing of app.
# Run as: cmake -DSRC=<source folder> -P check_layering.cmake
set(rules
  "support|#include [<\"](Q|controls/|views/|app/)"
  "config|#include [<\"](Q|controls/|views/|app/)"
  "gps|#include [<\"](Q|controls/|views/|app/)"
  "controls|#include \"(views|app)/"
  "views|#include \"app/")
set(faults "")
foreach(rule ${rules})
  string(REPLACE "|" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(SUBLIST parts 1 -1 pattern_parts)
  list(JOIN pattern_parts "|" pattern)
  file(GLOB files ${SRC}/${folder}/*.h ${SRC}/${folder}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "${pattern}")
    foreach(line ${lines})
      string(APPEND faults "${file}: ${line}\n")
    endforeach()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Includes across the layers:\n${faults}")
endif()

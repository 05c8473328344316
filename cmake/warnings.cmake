# Warnings are errors in the project's own code.
add_library(trackel_warnings INTERFACE)
target_compile_options(trackel_warnings INTERFACE -Wall -Wextra -Werror)

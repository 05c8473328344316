# The project's own code is built with -Wall -Wextra. The developers' scripts and CI turn
# TRACKEL_WERROR on; a user's or packager's build leaves it off, since a newer compiler may
# warn where ours does not and that must not stop their build.
option(TRACKEL_WERROR "Treat compiler warnings as errors" OFF)
add_library(trackel_warnings INTERFACE)
target_compile_options(trackel_warnings INTERFACE -Wall -Wextra $<$<BOOL:${TRACKEL_WERROR}>:-Werror>)

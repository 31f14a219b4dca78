# Run after linking a Release program: moves its debug information into a separate file
# and strips the program. The debug file goes beside the program (PROGRAM.debug, named by
# the program's .gnu_debuglink) and under DEBUG_DIR/.build-id/xx/rest.debug, where gdb,
# lldb and debuginfod-style stores look for it by the program's build id.
#   cmake -DPROGRAM=... -DDEBUG_DIR=... -DOBJCOPY=... -DREADELF=... -P split_debug.cmake
execute_process(COMMAND "${READELF}" -n "${PROGRAM}" OUTPUT_VARIABLE notes COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "Build ID: ([0-9a-f]+)" found "${notes}")
if(NOT found)
  message(FATAL_ERROR "${PROGRAM} has no build id: link with --build-id")
endif()
set(build_id "${CMAKE_MATCH_1}")
string(SUBSTRING "${build_id}" 0 2 head)
string(SUBSTRING "${build_id}" 2 -1 rest)
get_filename_component(name "${PROGRAM}" NAME)
get_filename_component(directory "${PROGRAM}" DIRECTORY)
set(debug_file "${directory}/${name}.debug")
execute_process(COMMAND "${OBJCOPY}" --only-keep-debug --compress-debug-sections "${PROGRAM}" "${debug_file}"
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${OBJCOPY}" --strip-all "--add-gnu-debuglink=${debug_file}" "${PROGRAM}"
                COMMAND_ERROR_IS_FATAL ANY)
file(MAKE_DIRECTORY "${DEBUG_DIR}/.build-id/${head}")
file(COPY_FILE "${debug_file}" "${DEBUG_DIR}/.build-id/${head}/${rest}.debug")
message(STATUS "${name}: stripped; debug file ${name}.debug and ${DEBUG_DIR}/.build-id/${head}/${rest}.debug")

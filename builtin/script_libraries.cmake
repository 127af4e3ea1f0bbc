# The script libraries of the built-in files, copied unchanged from the
# installed Debian packages (scripts/packages/release.txt): built-in name,
# installed file under builtin_library_root, package. The build fetches
# nothing, so a missing file stops the configure step naming its package.
# Included by builtin/CMakeLists.txt; also runs alone, as the tests do:
#   cmake -D builtin_library_root=DIR -P builtin/script_libraries.cmake
if(NOT DEFINED builtin_library_root)
  set(builtin_library_root /usr/share/javascript)
endif()
set(builtin_libraries
  wac/js/library/jquery.js jquery/jquery.js libjs-jquery
  wac/js/library/prototype.js prototype/prototype.js libjs-prototype
  wac/js/plugin/ui.js jquery-ui/jquery-ui.js libjs-jquery-ui
  wac/js/plugin/draggable.js jquery-ui/ui/widgets/draggable.js libjs-jquery-ui
  wac/js/plugin/mousewheel.js jquery-mousewheel/jquery.mousewheel.js libjs-jquery-mousewheel)
set(builtin_library_names "")
set(builtin_library_paths "")
set(rest ${builtin_libraries})
while(rest)
  list(POP_FRONT rest name path package)
  if(NOT EXISTS ${builtin_library_root}/${path})
    message(FATAL_ERROR "The built-in file ${name} is copied from ${builtin_library_root}/${path}, which is "
                        "missing: install the Debian package ${package}")
  endif()
  list(APPEND builtin_library_names ${name})
  list(APPEND builtin_library_paths ${builtin_library_root}/${path})
endwhile()

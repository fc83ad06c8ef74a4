# GLIMSNAP.so, the hot-key library of the main edition, beside the programs.
# It links only the small part of the host it needs (the instance claim); it
# posts to the program's windows through the function the host hands its hook.
# glim_hook_library(target output version claim): the library file <output>.so
# reporting <version>, holding the single-instance claim named <claim>.
function(glim_hook_library target output version claim)
  add_library(${target} SHARED ${CMAKE_CURRENT_LIST_DIR}/hotkey.cpp)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE glim_host)
  target_compile_definitions(${target} PRIVATE HOOKLIB_VERSION=${version}
                             HOOKLIB_CLAIM="${claim}")
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${output}
                        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL)
endfunction()

glim_hook_library(glimsnap_hook GLIMSNAP 209 GLIMSNAP)

if(GLIM_TESTS)
  # For the tests: a copy beside the test programs, and a library of another
  # version under its own module name.
  glim_hook_library(glimsnap_hook_v210 GLIMV210 210 GLIMSNAP)
  set_target_properties(glimsnap_hook_v210 PROPERTIES LIBRARY_OUTPUT_DIRECTORY
                        ${CMAKE_BINARY_DIR}/tests)
  add_custom_command(TARGET glimsnap_hook POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/tests
                     COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:glimsnap_hook>
                             ${CMAKE_BINARY_DIR}/tests/)
endif()

# Test programs load the libraries at run time, so they depend on them without
# linking them. The tests folder is read after this one.
function(glim_hook_test_deps)
  foreach(t unit_hook_tests behaviour_shell_tests behaviour_panel_tests behaviour_grab_tests)
    if(TARGET ${t})
      add_dependencies(${t} glimsnap_hook)
      if(TARGET glimsnap_hook_v210)
        add_dependencies(${t} glimsnap_hook_v210)
      endif()
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL glim_hook_test_deps)

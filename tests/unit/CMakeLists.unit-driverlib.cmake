# Binding of the card-enumeration library; included from tests/CMakeLists.txt.
# Stand-in libraries under the real file name, each in a folder of its own. The loader
# reads LD_LIBRARY_PATH once per process, so every case runs as its own test process.
set(driverlib_folder ${CMAKE_CURRENT_BINARY_DIR}/driverlib)
# Starts empty; the test copies the library in between two bindings. It has to exist
# before the test starts: the loader marks path folders it finds missing, for good.
file(MAKE_DIRECTORY ${driverlib_folder}/late)

add_library(fake_driverlib_full MODULE ${CMAKE_CURRENT_LIST_DIR}/FakeDriverLibrary.cpp)
add_library(fake_driverlib_partial MODULE ${CMAKE_CURRENT_LIST_DIR}/FakeDriverLibrary.cpp)
target_compile_definitions(fake_driverlib_partial PRIVATE FAKE_WITHOUT_RELOUTPORTDWORD)
set_target_properties(fake_driverlib_full fake_driverlib_partial PROPERTIES
  PREFIX "" SUFFIX "" OUTPUT_NAME ORVANTWDM.dll)
set_target_properties(fake_driverlib_full PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${driverlib_folder}/full)
set_target_properties(fake_driverlib_partial PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${driverlib_folder}/partial)

add_executable(driverlib_tests ${CMAKE_CURRENT_LIST_DIR}/DriverLibraryTest.cpp)
target_link_libraries(driverlib_tests PRIVATE drivers GTest::gtest_main ${CMAKE_DL_LIBS})
target_compile_definitions(driverlib_tests PRIVATE
  FAKE_FULL_DRIVER_LIBRARY="$<TARGET_FILE:fake_driverlib_full>")
add_dependencies(driverlib_tests fake_driverlib_full fake_driverlib_partial)

function(add_driverlib_case case folder filter)
  add_test(NAME DriverLibrary.${case}
    COMMAND driverlib_tests --gtest_filter=${filter})
  set_tests_properties(DriverLibrary.${case} PROPERTIES
    ENVIRONMENT "ORVANT_DRIVERLIB_CASE=${case};ORVANT_DRIVERLIB_FOLDER=${folder}"
    ENVIRONMENT_MODIFICATION "LD_LIBRARY_PATH=path_list_prepend:${folder}")
endfunction()
add_driverlib_case(every-entry-point ${driverlib_folder}/full
  DriverLibraryWithEveryEntryPoint.*)
add_driverlib_case(missing-one-entry-point ${driverlib_folder}/partial
  DriverLibraryMissingOneEntryPoint.*)
add_driverlib_case(installed-later ${driverlib_folder}/late DriverLibraryInstalledLater.*)

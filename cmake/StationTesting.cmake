# station_add_gtest(NAME SOURCES ... [LIBS ...] [MAIN core|widgets|library|hosted] [DATABASE])
#
# Builds a GoogleTest program and registers it with CTest as one test. Every test program runs on Qt's
# offscreen platform with a settings file of its own. MAIN picks the program's main by the kind of test
# (tests/support/test_main_*.cpp):
#   core     a QCoreApplication, for code that needs Qt's event loop but no widgets;
#   widgets  a QApplication and the modal watchdog around every test;
#   library  the library's own application object, frame::LibraryApplication, and the watchdog;
#   hosted   no application object, which the library under test makes when it is loaded, as it does
#            for a host without one; the watchdog.
# Without MAIN the program has GoogleTest's own main and no application object.
# DATABASE marks a program that needs the private PostgreSQL cluster: it then requires the cluster
# fixture and is told where the cluster lives through STATION_TEST_DB.
function(station_add_gtest name)
    cmake_parse_arguments(ARG "DATABASE" "MAIN" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(NOT ARG_MAIN)
        target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main ${ARG_LIBS})
    elseif(ARG_MAIN MATCHES "^(core|widgets|library|hosted)$")
        target_link_libraries(${name} PRIVATE station_test_main_${ARG_MAIN} GTest::gtest ${ARG_LIBS})
    else()
        message(FATAL_ERROR "station_add_gtest(${name}): MAIN is core, widgets, library or hosted, not ${ARG_MAIN}")
    endif()
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
    # The library's settings file of each program is its own and starts missing, so that the settings
    # of whoever runs the tests do not leak into them.
    set(env "QT_QPA_PLATFORM=offscreen"
            "LABEL_STATION_CONFIG=${CMAKE_CURRENT_BINARY_DIR}/${name}-config/station.ini")
    if(ARG_DATABASE)
        target_link_libraries(${name} PRIVATE station_test_support)
        list(APPEND env "STATION_TEST_DB=${STATION_TEST_DB_DIR}")
        set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED private_db)
    endif()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 120)
endfunction()

# The fuzzers (clang with libFuzzer): configured with -DSKIRMORA_FUZZ=ON in a build of their own
# (`make fuzz` uses build-fuzz), where every library is built with coverage for the fuzzer and
# with AddressSanitizer + UndefinedBehaviorSanitizer. Each fuzzer links the layer it reads for.
#   save_game_fuzz          the save-game reader and writer (skirmora_game)
#   run_record_fuzz         the run record reader and its vetting (skirmora_app)
#   highscore_request_fuzz  the highscore service's request handling (skirmora_highscore)
set(SKIRMORA_FUZZERS
    "save_game_fuzz >> SaveGameFuzz.cpp >> skirmora_game"
    "run_record_fuzz >> RunRecordFuzz.cpp >> skirmora_app"
    "highscore_request_fuzz >> HighscoreRequestFuzz.cpp >> skirmora_highscore")

add_custom_target(skirmora_fuzzers)
foreach(fuzzer IN LISTS SKIRMORA_FUZZERS)
    string(REPLACE " >> " ";" fields "${fuzzer}")
    list(GET fields 0 name)
    list(GET fields 1 source)
    list(GET fields 2 layer)
    list(FIND SKIRMORA_FUZZ_SOURCES ${CMAKE_SOURCE_DIR}/fuzz/${source} found)
    if(found LESS 0)
        message(FATAL_ERROR "fuzz/${source} is gone: update cmake/Fuzz.cmake")
    endif()
    add_executable(${name} ${CMAKE_SOURCE_DIR}/fuzz/${source})
    target_link_libraries(${name} PRIVATE ${layer})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(skirmora_fuzzers ${name})
endforeach()

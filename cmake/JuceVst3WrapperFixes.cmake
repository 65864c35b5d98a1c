# JUCE 7.0.5's VST3 wrapper reads a host's state without bounds checks and allocates on the
# audio thread in every block (see patches/juce-7.0.5-vst3-wrapper.patch for both faults).
# The wrapper is dependency code: the installed modules stay untouched, and the VST3 target
# compiles a patched copy made here at configure time. Later JUCE releases carry their own
# fixes; this file goes when the project moves to one.
set(LUTORA_VST3_WRAPPER_PATCH "${CMAKE_CURRENT_LIST_DIR}/patches/juce-7.0.5-vst3-wrapper.patch")

function(lutora_use_patched_vst3_wrapper wrapper_target)
    set(modules "${JUCE_MODULES_DIR}")
    set(patched "${CMAKE_BINARY_DIR}/juce-vst3-wrapper")
    set(work "${CMAKE_BINARY_DIR}/juce-vst3-wrapper-work")
    set(files
        juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp
        juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp
        juce_audio_processors/format_types/juce_VST3Common.h)

    file(REMOVE_RECURSE "${work}")
    foreach(f ${files})
        get_filename_component(dir "${work}/${f}" DIRECTORY)
        file(COPY "${modules}/${f}" DESTINATION "${dir}")
    endforeach()

    find_program(LUTORA_PATCH_PROGRAM patch REQUIRED)
    execute_process(COMMAND "${LUTORA_PATCH_PROGRAM}" -p1 --forward --quiet -d "${work}" -i "${LUTORA_VST3_WRAPPER_PATCH}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "The VST3 wrapper patch does not apply to ${modules}:\n${output}")
    endif()

    # Copied only when changed, so a reconfigure does not rebuild the wrapper.
    foreach(f ${files})
        configure_file("${work}/${f}" "${patched}/${f}" COPYONLY)
    endforeach()
    file(REMOVE_RECURSE "${work}")

    # The wrapper reaches its helpers by relative paths.
    if(NOT EXISTS "${patched}/juce_audio_plugin_client/utility")
        file(CREATE_LINK "${modules}/juce_audio_plugin_client/utility"
             "${patched}/juce_audio_plugin_client/utility" SYMBOLIC)
    endif()

    get_target_property(sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^.*/juce_audio_plugin_client/juce_audio_plugin_client_VST3\\.cpp$"
         "${patched}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp")
    set_target_properties(juce_audio_plugin_client_VST3 PROPERTIES INTERFACE_SOURCES "${sources}")

    # The patched channel-map header comes first for the wrapper only; the template it mends is
    # instantiated nowhere else.
    target_include_directories(${wrapper_target} BEFORE PRIVATE "${patched}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${LUTORA_VST3_WRAPPER_PATCH}")
endfunction()

# One switch for the whole tree, so JUCE and the product are instrumented alike.
if(LUTORA_SANITIZE)
    add_compile_options(-fsanitize=${LUTORA_SANITIZE} -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=${LUTORA_SANITIZE})
    if(LUTORA_SANITIZE MATCHES "realtime")
        # The sanitizer checks the non-blocking functions at run time; the compiler's static
        # check of what they call would only list the framework's unannotated functions.
        add_compile_options(-Wno-function-effects)
    endif()
    if(LUTORA_SANITIZE MATCHES "undefined")
        add_compile_options(-fno-sanitize-recover=undefined -fno-sanitize=vptr)
    endif()
endif()

# One switch for the whole tree, so JUCE and the product are instrumented alike.
if(LUTORA_SANITIZE)
    add_compile_options(-fsanitize=${LUTORA_SANITIZE} -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=${LUTORA_SANITIZE})
    if(LUTORA_SANITIZE MATCHES "undefined")
        add_compile_options(-fno-sanitize-recover=undefined -fno-sanitize=vptr)
    endif()
endif()

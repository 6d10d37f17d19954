# Each layer of the source tree (tools/check-layers holds the table) is a library whose public
# include folder holds only that layer's own headers: build/layers/NAME/FOLDER/*.h, links to
# the headers in the source folder. A target sees the headers of the layers it links and no
# others, so "tv/view.h" or <tv/view.h> in a layer below tv does not compile. A folder inside a
# layer (pack/detail/) belongs to it unless it is a layer of its own (tv/platform under tv).
set(RADPACK_LAYER_FOLDERS
    core stream tv/platform tv database pack link radcomm link_dialog editors print operations
    dbwindow app tools/radpack_tool tools/radiosim tools/helpc)

# radpack_layer(TARGET FOLDER): TARGET's public include folder is FOLDER's own headers.
function(radpack_layer target folder)
    string(REPLACE "/" "-" name ${folder})  # tv-platform beside tv, not in it
    set(include_dir ${PROJECT_BINARY_DIR}/layers/${name})
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/${folder}
         ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    # Made anew at every configuration, so that a header removed from the source goes too.
    file(REMOVE_RECURSE ${include_dir})
    foreach(header IN LISTS headers)
        set(own TRUE)
        foreach(other IN LISTS RADPACK_LAYER_FOLDERS)
            if(other MATCHES "^${folder}/" AND "${folder}/${header}" MATCHES "^${other}/")
                set(own FALSE)
            endif()
        endforeach()
        if(own)
            get_filename_component(header_dir ${include_dir}/${folder}/${header} DIRECTORY)
            file(MAKE_DIRECTORY ${header_dir})
            file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder}/${header}
                 ${include_dir}/${folder}/${header} SYMBOLIC)
        endif()
    endforeach()
    target_include_directories(${target} PUBLIC ${include_dir})
    # For the test that an upward include fails: each layer with the include folders it sees.
    set_property(GLOBAL APPEND PROPERTY RADPACK_LAYER_INCLUDES
        "${folder}=$<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,:>")
endfunction()

# Called once every layer is defined: writes build/layers/include-dirs.txt, one "FOLDER=DIR:DIR"
# line a layer.
function(radpack_write_layer_includes)
    get_property(lines GLOBAL PROPERTY RADPACK_LAYER_INCLUDES)
    list(JOIN lines "\n" text)
    file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/layers/include-dirs.txt CONTENT "${text}\n")
endfunction()

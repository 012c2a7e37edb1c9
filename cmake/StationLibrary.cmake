# station_expose_headers(TARGET PREFIX)
#
# Gives TARGET a public include folder of its own that holds only its source folder, under PREFIX
# ("core", "platform/db"): whatever links TARGET includes its headers as "PREFIX/header.h", and nothing
# else of src/. A library therefore sees the headers of the libraries it links and of no other, so an
# include of a library above it (frame including login, say) fails to compile.
function(station_expose_headers target prefix)
    set(folder "${CMAKE_BINARY_DIR}/include/${target}")
    get_filename_component(parent "${folder}/${prefix}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    if(NOT EXISTS "${folder}/${prefix}")
        file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${folder}/${prefix}" SYMBOLIC)
    endif()
    target_include_directories(${target} PUBLIC "${folder}")
endfunction()

# Compiler and link settings of the browser build. Every library and the game share one exception
# model (WebAssembly's own), which the libraries built by tools/web/build_deps.sh use too:
# SQLiteCpp and the JSON readers report through exceptions that the game catches.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
set(KESTROVA_WEB_LINK_OPTIONS
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=134217728
  -sTOTAL_STACK=1048576
  -sENVIRONMENT=web
  -sEXIT_RUNTIME=0
  # The page calls main itself once the saved store has been read back from IndexedDB.
  -sINVOKE_RUN=0
  -sEXPORTED_RUNTIME_METHODS=callMain,FS,IDBFS,ENV,UTF8ToString,stringToUTF8,lengthBytesUTF8,getValue
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_kv_page_state,_kv_page_locate
  -lidbfs.js
  -sUSE_SDL=0
  -sFULL_ES3=1)

execute_process(COMMAND nm -D --defined-only --format=posix "${LIBRARY}"
  OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "(^|\n)[^ \n]+" names "${symbols}")
list(TRANSFORM names STRIP)
list(SORT names)
set(expected
  CardFieldBufferSize CardTextBufferSize CardTextMessage ConfiguredKeyCheckValue DecodeCardText
  DecryptString DecryptStringBufferSize EncryptCardEntry EncryptCardEntryOn EncryptString
  EncryptStringBufferSize InitializeCryptoInterface KeyCheckValueBufferSize KeyFilesReasonBufferSize
  KeyFilesStatus)
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "${LIBRARY} exports [${names}], expected [${expected}]")
endif()
message(STATUS "exports: ${names}")

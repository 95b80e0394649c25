# Fails when libtonix calls a function it must never call: umask changes the mode of files
# every other thread of the caller's process creates, even when set back at once.
execute_process(COMMAND nm -D --undefined-only ${LIB} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIB}")
endif()
foreach(forbidden umask)
  if(symbols MATCHES "[ \t]${forbidden}(@|\n|$)")
    message(FATAL_ERROR "libtonix calls ${forbidden}")
  endif()
endforeach()

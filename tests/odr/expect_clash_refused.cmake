# Links the two halves of tests/odr/ with the flags of the odr preset and passes only when the link
# fails naming the One Definition Rule: proof that a type defined twice under one name stops the build.
# cmake -DCXX=<compiler> -DFLAGS=<flags, space-separated> -DSOURCE=<tests/odr> -DOUT=<scratch folder> -P this file
separate_arguments(FLAGS UNIX_COMMAND "${FLAGS}")
file(MAKE_DIRECTORY ${OUT})
execute_process(
  COMMAND ${CXX} -std=c++20 ${FLAGS} ${SOURCE}/clash_struct.cpp ${SOURCE}/clash_widget.cpp -o ${OUT}/clash
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result EQUAL 0)
  message(FATAL_ERROR "two kv::Picture types linked without complaint with: ${FLAGS}")
endif()
if(NOT err MATCHES "violates the C\\+\\+ One Definition Rule")
  message(FATAL_ERROR "the link failed, but not on the clash:\n${err}")
endif()
message(STATUS "refused as it should be:\n${err}")

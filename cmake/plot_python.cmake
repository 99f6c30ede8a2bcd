# AERO_PYTHON: the project's one interpreter, the first python3 on the search path that
# imports what the plot scripts need (matplotlib) and what the Python package aerofoil
# needs (numpy, pandas, Dask distributed). A python3 that comes first but lacks them (a
# pyenv shim, a virtual environment) is passed over, so Debian's interpreter with its
# python3-* packages is found whatever comes first on PATH. Set -DAERO_PYTHON=... to
# choose another.

set(AERO_PYTHON_MODULES matplotlib numpy pandas dask distributed)

function(aero_python_has_modules result candidate)
  list(JOIN AERO_PYTHON_MODULES ", " _modules)
  execute_process(COMMAND "${candidate}" -c "import ${_modules}"
                  RESULT_VARIABLE _status OUTPUT_QUIET ERROR_QUIET TIMEOUT 60)
  if(NOT _status EQUAL 0)
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

find_program(AERO_PYTHON NAMES python3
             VALIDATOR aero_python_has_modules
             DOC "Python interpreter with matplotlib, pandas and Dask, for the plot scripts "
                 "and the Python package")
if(AERO_PYTHON)
  message(STATUS "Python for the plot scripts: ${AERO_PYTHON}")
else()
  message(WARNING "No python3 with ${AERO_PYTHON_MODULES} found (Debian: python3-matplotlib, "
                  "python3-pandas, python3-distributed); "
                  "the plot commands are installed without it and their tests are skipped")
endif()

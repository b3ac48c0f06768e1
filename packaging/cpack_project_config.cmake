# SPDX-License-Identifier: Apache-2.0
# Read by cpack. The DEB generator would put the project's one-line summary
# before each package's own description, whose first line already is one.
unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)

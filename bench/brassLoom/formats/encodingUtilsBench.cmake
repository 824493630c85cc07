# The reference encoder comes from the system's OpenSSL.
target_link_libraries(${name} PRIVATE crypto)

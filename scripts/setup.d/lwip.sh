# The TCP/IP stack is compiled with our own options, so it comes as source.
fetch_source lwip

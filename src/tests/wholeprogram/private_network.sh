#!/bin/sh
# Runs a command in a network namespace of its own that has only loopback,
# so that programs started as a player starts them (no variable set, whose
# searches go to the local network's broadcast too) meet on this machine and
# send nothing beyond it. Where no such namespace can be made (not root, or
# no namespaces), the test is skipped with status 77 and says why.
#   private_network.sh <command> <arguments...>
if ! unshare -n true 2> /dev/null; then
  echo "skipped: no private network namespace can be made here (unshare -n needs root and namespaces)"
  exit 77
fi
exec unshare -n sh -c 'ip link set lo up || exit 1; exec "$@"' private_network "$@"

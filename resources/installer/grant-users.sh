#!/bin/sh
# grant-users.sh MSI: adds to a package the action that lets the Users group change the files of
# the installation folder. The program keeps settings.dat and forms.dat there, and without it a
# user who is not an administrator could not save them under Program Files. wixl cannot write
# this action (no ExeCommand, no Permission), so it goes into the tables afterwards.
#
# Type 3170 = 34 (run a program in a folder) + 64 (ignore its exit code) + 1024 (deferred)
# + 2048 (as the system, not the user); it runs right after InstallFiles, not on removal.
set -eu
msi=$1
msibuild "$msi" -q "INSERT INTO \`CustomAction\` (\`Action\`, \`Type\`, \`Source\`, \`Target\`) VALUES ('GrantUsersModify', 3170, 'INSTALLDIR', '\"[SystemFolder]icacls.exe\" \"[INSTALLDIR].\" /grant *S-1-5-32-545:(OI)(CI)M /T /C /Q')"
msibuild "$msi" -q "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Condition\`, \`Sequence\`) VALUES ('GrantUsersModify', 'NOT REMOVE', 4001)"

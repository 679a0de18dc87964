#!/bin/sh
# check-msi.sh MSI ARCH PRODUCT-CODE: checks the tables of a freshly built package where wixl is
# known to go wrong: the place of the InstallLocation action, the 64-bit folder and component,
# the platform and the product code. Exits non-zero with a message on the first fault.
set -eu
msi=$1
arch=$2
code=$3

fail() {
    echo "check-msi: $msi: $*" >&2
    exit 1
}

table() {  # table NAME: the rows of one table, tab-separated, without the three header lines
    msiinfo export "$msi" "$1" | tail -n +4 | tr -d '\r'
}

sequence_of() {  # sequence_of ACTION: its number in InstallExecuteSequence
    table InstallExecuteSequence | awk -F '\t' -v a="$1" '$1 == a { print $3 }'
}

[ "$(table Property | awk -F '\t' '$1 == "ProductCode" { print $2 }')" = "$code" ] ||
    fail "ProductCode is not $code"

# Type 51 sets a property; wixl writes it as 2099 (51 plus the "no impersonate" flag).
action=$(table CustomAction | awk -F '\t' '$1 == "SetARPINSTALLLOCATION"')
[ -n "$action" ] || fail "no SetARPINSTALLLOCATION action"
echo "$action" | awk -F '\t' '{ exit !($2 % 64 == 51 && $3 == "ARPINSTALLLOCATION" && $4 == "[INSTALLDIR]") }' ||
    fail "SetARPINSTALLLOCATION does not set ARPINSTALLLOCATION to [INSTALLDIR]: $action"

# InstallLocation is recorded only if ARPINSTALLLOCATION is set after the folders are resolved
# (CostFinalize) and before the product is registered (InstallFinalize).
set_at=$(sequence_of SetARPINSTALLLOCATION)
cost_at=$(sequence_of CostFinalize)
register_at=$(sequence_of RegisterProduct)
final_at=$(sequence_of InstallFinalize)
[ -n "$set_at" ] && [ -n "$cost_at" ] && [ -n "$final_at" ] || fail "actions missing from InstallExecuteSequence"
[ "$set_at" -gt "$cost_at" ] && [ "$set_at" -lt "$final_at" ] ||
    fail "SetARPINSTALLLOCATION at $set_at is not between CostFinalize ($cost_at) and InstallFinalize ($final_at)"
if [ -n "$register_at" ] && [ "$set_at" -ge "$register_at" ]; then
    fail "SetARPINSTALLLOCATION at $set_at comes after RegisterProduct ($register_at)"
fi

# The folder must stay writable for the users who save settings.dat and forms.dat in it.
grant=$(table CustomAction | awk -F '\t' '$1 == "GrantUsersModify" { print $2 "|" $3 }')
[ "$grant" = "3170|INSTALLDIR" ] || fail "GrantUsersModify is missing or wrong: '$grant'"
grant_at=$(sequence_of GrantUsersModify)
files_at=$(sequence_of InstallFiles)
[ -n "$grant_at" ] && [ "$grant_at" -gt "$files_at" ] && [ "$grant_at" -lt "$final_at" ] ||
    fail "GrantUsersModify at '$grant_at' is not between InstallFiles ($files_at) and InstallFinalize ($final_at)"

template=$(msiinfo suminfo "$msi" | awk -F ': ' '$1 == "Template" { print $2 }')
install_dir=$(table Directory | awk -F '\t' '$1 == "INSTALLDIR" { print $2 "/" $3 }')
attributes=$(table Component | awk -F '\t' '$1 == "MainExecutable" { print $4 }')
case $arch in
x64)
    case $template in x64\;*) ;; *) fail "platform is '$template', not x64" ;; esac
    [ "$install_dir" = "ProgramFiles64Folder/Quillvault" ] || fail "INSTALLDIR is $install_dir"
    [ $((attributes & 256)) -ne 0 ] || fail "the component is not marked 64-bit ($attributes)"
    ;;
x86)
    case $template in Intel\;*) ;; *) fail "platform is '$template', not Intel" ;; esac
    [ "$install_dir" = "ProgramFilesFolder/Quillvault" ] || fail "INSTALLDIR is $install_dir"
    [ $((attributes & 256)) -eq 0 ] || fail "the component is marked 64-bit ($attributes)"
    ;;
*) fail "unknown architecture $arch" ;;
esac
[ "$(table File | awk -F '\t' '{ print $3 }')" = "Quillvault.exe" ] || fail "the package does not hold exactly Quillvault.exe"

# shellcheck shell=bash
# The configuration password for scripted runs that use controls of the
# guarded pages: written to a file of its own (mode 0600) for --password-file,
# never put on a command line.

# config_password_file PROGRAM_DIR: prints the path of a new file holding the
# password of PROGRAM_DIR/tconfig.ini ([General] Clave, the program's default
# when the file has none). The caller removes it.
config_password_file() {
    local config="$1/tconfig.ini" file
    file=$(mktemp)
    chmod 0600 "$file"
    if [[ -r $config ]] && grep -q '^Clave=' <(sed -n '/^\[General\]/,/^\[/p' "$config" | tr -d '\r'); then
        sed -n '/^\[General\]/,/^\[/p' "$config" | tr -d '\r' | sed -n 's/^Clave=//p' | head -n 1 > "$file"
    else
        printf 'plovertin\n' > "$file"
    fi
    printf '%s\n' "$file"
}

# bash completion for pagewren-cli: commands, their options and values, and
# bookmark ids. Commands and options are read from the program's own --help,
# so the completion always matches the installed program.

# The words of the global options typed so far (--home DIR, --today WHEN), so
# that bookmark ids and setting keys come from the home being worked on.
_pagewren_cli_globals() {
    local i name
    _pwc_globals=()
    for ((i = 1; i < _pwc_command_at; i++)); do
        name=${COMP_WORDS[i]}
        case $name in
            --home | --today)
                # bash splits "--home=DIR" at the "=" into three words.
                [[ ${COMP_WORDS[i + 1]} == = ]] && ((i++))
                ((i++))
                _pwc_globals+=("$name" "${COMP_WORDS[i]}")
                ;;
        esac
    done
    # A home typed as ~/x reaches the program unexpanded; expand it as the shell would.
    for i in "${!_pwc_globals[@]}"; do
        [[ ${_pwc_globals[i]} == "~"* ]] && _pwc_globals[i]=${HOME}${_pwc_globals[i]:1}
    done
}

# Completion never creates a home: the program is asked only when the home
# it would open has a database already.
_pagewren_cli_home_exists() {
    local home=${PAGEWREN_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/pagewren}
    local i
    for ((i = 0; i < ${#_pwc_globals[@]}; i++)); do
        case ${_pwc_globals[i]} in
            --home) home=${_pwc_globals[i + 1]} ;;
        esac
    done
    [[ -f $home/Data/pagewren.db ]]
}

_pagewren_cli_bookmark_ids() {
    _pagewren_cli_home_exists || return
    "$_pwc_program" "${_pwc_globals[@]}" list bookmarks 2>/dev/null | cut -f1
}

_pagewren_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    local _pwc_program=${COMP_WORDS[0]}
    local -a _pwc_globals
    local _pwc_command_at=0 i
    COMPREPLY=()

    # The command is the first word that is neither an option nor an option's value.
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            --home | --today)
                [[ ${COMP_WORDS[i + 1]} == = ]] && ((i++))
                ((i++))
                ;;
            -*) ;;
            *)
                _pwc_command_at=$i
                break
                ;;
        esac
    done

    if ((_pwc_command_at == 0)); then
        case $prev in
            --home)
                compopt -o filenames 2>/dev/null
                mapfile -t COMPREPLY < <(compgen -d -- "$cur")
                return
                ;;
            --today) return ;;
        esac
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "--home --today --help --version" -- "$cur")
        else
            local commands
            commands=$("$_pwc_program" --help 2>/dev/null |
                sed -n '/^Commands:/,/^$/{s/^  \([a-z][a-z-]*\).*/\1/p}')
            mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
        fi
        return
    fi

    local command=${COMP_WORDS[_pwc_command_at]}
    local position=$((COMP_CWORD - _pwc_command_at))
    _pagewren_cli_globals

    # Values of options.
    case $prev in
        --mode)
            mapfile -t COMPREPLY < <(compgen -W "automatic missing today week month" -- "$cur")
            return
            ;;
        --id)
            if [[ $command != script ]]; then
                mapfile -t COMPREPLY < <(compgen -W "$(_pagewren_cli_bookmark_ids)" -- "$cur")
            fi
            return
            ;;
        --threads | --title | --author | --date | --to | --filetype | --handling | --offset | \
            --counter | --variables | --days | --downloaded | --search)
            return
            ;;
    esac

    if [[ $cur == -* ]]; then
        local options
        options=$("$_pwc_program" "$command" --help 2>/dev/null | sed -n 1p |
            grep -o -- '--[a-z][a-z-]*' | grep -vx -- '--home\|--today' | sort -u)
        # list's two forms take options of their own: the synopsis names
        # the articles form's after "list articles".
        if [[ $command == list ]]; then
            local form=${COMP_WORDS[_pwc_command_at + 1]}
            options=$("$_pwc_program" "$command" --help 2>/dev/null | sed -n 1p |
                sed 's/ | list articles/\n/' | { [[ $form == articles ]] && sed 1d || sed -n 1p; } |
                grep -o -- '--[a-z][a-z-]*' | grep -vx -- '--home\|--today' | sort -u)
        fi
        mapfile -t COMPREPLY < <(compgen -W "$options --help" -- "$cur")
        return
    fi

    case $command in
        import)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -X '!*.pwb' -- "$cur"; compgen -f -X '!*.opml' -- "$cur"; compgen -d -- "$cur")
            ;;
        script | export)
            if ((position == 1)); then
                compopt -o filenames 2>/dev/null
                mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            elif [[ $command == export && " ${COMP_WORDS[*]:_pwc_command_at} " == *" --id "* ]]; then
                mapfile -t COMPREPLY < <(compgen -W "$(_pagewren_cli_bookmark_ids)" -- "$cur")
            fi
            ;;
        list)
            if ((position == 1)); then
                mapfile -t COMPREPLY < <(compgen -W "bookmarks groups items articles" -- "$cur")
            fi
            ;;
        read)
            # Article ids, unread ones first asked for: the ones worth marking.
            if [[ " ${COMP_WORDS[*]:_pwc_command_at} " != *" --id "* ]] && _pagewren_cli_home_exists; then
                mapfile -t COMPREPLY < <(compgen -W "$("$_pwc_program" "${_pwc_globals[@]}" list articles --unread 2>/dev/null | cut -f1)" -- "$cur")
            fi
            ;;
        subscribe)
            if ((position == 1)); then
                mapfile -t COMPREPLY < <(compgen -W "$(_pagewren_cli_bookmark_ids)" -- "$cur")
            elif ((position == 2)); then
                mapfile -t COMPREPLY < <(compgen -W "on off" -- "$cur")
            fi
            ;;
        add-rss)
            # A title or an address: only an address's beginning can be offered.
            if [[ $cur == h* ]]; then
                compopt -o nospace 2>/dev/null
                mapfile -t COMPREPLY < <(compgen -W "http:// https://" -- "$cur")
            fi
            ;;
        delete)
            if ((position == 1)); then
                mapfile -t COMPREPLY < <(compgen -W "$(_pagewren_cli_bookmark_ids)" -- "$cur")
            fi
            ;;
        cleanup)
            [[ " ${COMP_WORDS[*]:_pwc_command_at} " == *" --id "* ]] &&
                mapfile -t COMPREPLY < <(compgen -W "$(_pagewren_cli_bookmark_ids)" -- "$cur")
            ;;
        settings)
            if ((position == 1)); then
                local keys
                _pagewren_cli_home_exists || return
                keys=$("$_pwc_program" "${_pwc_globals[@]}" settings 2>/dev/null | cut -d= -f1)
                mapfile -t COMPREPLY < <(compgen -W "$keys" -- "$cur")
            fi
            ;;
    esac
}

complete -F _pagewren_cli pagewren-cli

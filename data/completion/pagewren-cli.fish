# fish completion for pagewren-cli: commands, their options and values, and
# bookmark ids. As in the bash completion, commands and options are read
# from the program's own --help, and the program is asked for ids and
# setting keys only when the home it would open has a database already.

# Prints the command word and how many words follow it before the cursor;
# nothing while the command is still to come. The global options typed so
# far (--home DIR, --today WHEN) go to __pagewren_cli_globals.
function __pagewren_cli_state
    set -l words (commandline -opc)
    set -g __pagewren_cli_globals
    set -l i 2
    while test $i -le (count $words)
        switch $words[$i]
            case --home --today
                set -l next (math $i + 1)
                if test $next -le (count $words)
                    set -l value $words[$next]
                    # A home typed as ~/x reaches the program unexpanded.
                    string match -q '~*' -- $value; and set value $HOME(string sub -s 2 -- $value)
                    set -ga __pagewren_cli_globals $words[$i] $value
                end
                set i (math $i + 2)
                continue
            case '-*'
            case '*'
                echo $words[$i]
                echo (math (count $words) - $i)
                return 0
        end
        set i (math $i + 1)
    end
    return 1
end

function __pagewren_cli_no_command
    not __pagewren_cli_state >/dev/null
end

# True when the command is one of the arguments; with a number as the first
# argument, also when exactly that many words follow the command.
function __pagewren_cli_at
    set -l state (__pagewren_cli_state); or return 1
    if string match -qr '^[0-9]+$' -- $argv[1]
        test "$state[2]" = $argv[1]; or return 1
        set -e argv[1]
    end
    contains -- $state[1] $argv
end

function __pagewren_cli_after
    set -l words (commandline -opc)
    test "$words[-1]" = $argv[1]
end

function __pagewren_cli_typed
    contains -- $argv[1] (commandline -opc)
end

function __pagewren_cli_program
    set -l words (commandline -opc)
    echo $words[1]
end

function __pagewren_cli_home_exists
    __pagewren_cli_state >/dev/null
    set -l home $PAGEWREN_HOME
    if test -z "$home"
        set -l data $XDG_DATA_HOME
        test -n "$data"; or set data $HOME/.local/share
        set home $data/pagewren
    end
    set -l i 1
    while test $i -lt (count $__pagewren_cli_globals)
        if test $__pagewren_cli_globals[$i] = --home
            set home $__pagewren_cli_globals[(math $i + 1)]
        end
        set i (math $i + 2)
    end
    test -f $home/Data/pagewren.db
end

function __pagewren_cli_ids
    __pagewren_cli_home_exists; or return
    set -l program (__pagewren_cli_program)
    $program $__pagewren_cli_globals list bookmarks 2>/dev/null | cut -f1,2
end

function __pagewren_cli_commands
    set -l program (__pagewren_cli_program)
    $program --help 2>/dev/null | sed -n '/^Commands:/,/^$/{s/^  \([a-z][a-z-]*\).*/\1/p}'
end

function __pagewren_cli_options
    set -l state (__pagewren_cli_state); or return
    set -l program (__pagewren_cli_program)
    $program $state[1] --help 2>/dev/null | sed -n 1p |
        string match -ar -- '--[a-z][a-z-]*' | string match -v -r -- '^--(home|today)$'
    echo --help
end

function __pagewren_cli_setting_keys
    __pagewren_cli_home_exists; or return
    set -l program (__pagewren_cli_program)
    $program $__pagewren_cli_globals settings 2>/dev/null | cut -d= -f1
end

# Bookmark and OPML files, and folders to look in.
function __pagewren_cli_import_files
    set -l typed (commandline -ct)
    for f in $typed*
        if test -d $f
            echo $f/
        else if string match -qr '\.(pwb|opml)$' -- $f
            echo $f
        end
    end
end

function __pagewren_cli_wants_option
    string match -q -- '-*' (commandline -ct); and not __pagewren_cli_no_command
end

complete -c pagewren-cli -f
# Before the command: the global options and the commands.
complete -c pagewren-cli -n __pagewren_cli_no_command -l home -x -a '(__fish_complete_directories (commandline -ct))' -d 'home folder'
complete -c pagewren-cli -n __pagewren_cli_no_command -l today -x -d 'local date and time the clock starts at'
complete -c pagewren-cli -n __pagewren_cli_no_command -l help -d 'the options and commands'
complete -c pagewren-cli -n __pagewren_cli_no_command -l version -d 'the program version'
complete -c pagewren-cli -n '__pagewren_cli_no_command; and not __pagewren_cli_after --home; and not __pagewren_cli_after --today' \
    -a '(__pagewren_cli_commands)'

# A command's options, from its own --help.
complete -c pagewren-cli -n __pagewren_cli_wants_option -a '(__pagewren_cli_options)'

# Values.
complete -c pagewren-cli -n '__pagewren_cli_at run; and __pagewren_cli_after --mode' -x -a 'automatic missing today week month'
complete -c pagewren-cli -n '__pagewren_cli_after --id; and not __pagewren_cli_at script' -x -a '(__pagewren_cli_ids)'
complete -c pagewren-cli -n '__pagewren_cli_at export cleanup; and __pagewren_cli_typed --id; and not __pagewren_cli_wants_option' -x -a '(__pagewren_cli_ids)'
complete -c pagewren-cli -n '__pagewren_cli_at 0 subscribe delete' -x -a '(__pagewren_cli_ids)'
complete -c pagewren-cli -n '__pagewren_cli_at 1 subscribe' -x -a 'on off'
complete -c pagewren-cli -n '__pagewren_cli_at 0 list' -x -a 'bookmarks groups items'
complete -c pagewren-cli -n '__pagewren_cli_at 0 settings' -x -a '(__pagewren_cli_setting_keys)'
complete -c pagewren-cli -n '__pagewren_cli_at 0 script export' -F
complete -c pagewren-cli -n '__pagewren_cli_at import; and not __pagewren_cli_wants_option' -x -a '(__pagewren_cli_import_files)'

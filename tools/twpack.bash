# Bash completion for twpack.
_twpack() {
  local cur prev command
  COMPREPLY=()
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  command=${COMP_WORDS[1]}

  if [ "$COMP_CWORD" -eq 1 ]; then
    COMPREPLY=($(compgen -W "list test extract archive build help --help --version" -- "$cur"))
    return
  fi

  case "$prev" in
    -C|--directory)
      COMPREPLY=($(compgen -d -- "$cur")); return ;;
    -o|--output|--stub)
      COMPREPLY=($(compgen -f -- "$cur")); return ;;
    -l|--level)
      COMPREPLY=($(compgen -W "1 2 3 4 5 6 7 8 9" -- "$cur")); return ;;
    -m|--method)
      COMPREPLY=($(compgen -W "0 1 4" -- "$cur")); return ;;
    --mode)
      COMPREPLY=($(compgen -W "standard silent" -- "$cur")); return ;;
    --mtime)
      return ;;
    --format)
      COMPREPLY=($(compgen -W "table tsv json" -- "$cur")); return ;;
  esac

  local options
  case "$command" in
    list) options="--quick --format= --format" ;;
    test) options="" ;;
    extract) options="-C --directory -f --force" ;;
    archive) options="-o --output -l --level -m --method --mtime" ;;
    build) options="--stub --mode --werror -o --output --mtime" ;;
    help) COMPREPLY=($(compgen -W "list test extract archive build" -- "$cur")); return ;;
    *) return ;;
  esac
  if [[ "$cur" == --format=* ]]; then
    COMPREPLY=($(compgen -P "--format=" -W "table tsv json" -- "${cur#--format=}"))
  elif [[ "$cur" == -* ]]; then
    COMPREPLY=($(compgen -W "$options -q --quiet -v --verbose -h --help" -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}
complete -o filenames -F _twpack twpack

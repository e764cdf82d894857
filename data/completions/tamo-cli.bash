# bash completion for tamo-cli: commands, each command's options, the setting keys of --set
# and of `set` (read from `tamo-cli build --set-list`), and files by extension.

_tamo_cli_setting_keys() {
  "${COMP_WORDS[0]}" build --set-list 2>/dev/null | awk '/^[a-z]/ { print $1 }'
}

# Folders, and the files whose extension (any letter case) is one of $1.
_tamo_cli_files() {
  local f ext
  COMPREPLY=($(compgen -d -- "$cur"))
  while IFS= read -r f; do
    [[ -d $f ]] && continue
    ext=${f##*.}
    [[ " $1 " == *" ${ext,,} "* ]] && COMPREPLY+=("$f")
  done < <(compgen -f -- "$cur")
}

_tamo_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=${COMP_WORDS[COMP_CWORD-1]}
  # bash splits "--opt=value" at the '=': complete the value of --opt.
  if [[ $cur == = ]]; then
    cur=""
  elif [[ $prev == = && $COMP_CWORD -gt 2 ]]; then
    prev=${COMP_WORDS[COMP_CWORD-2]}
  fi
  local commands="build new add show set caption relocate styles prefs metadata thumbnail upload"
  COMPREPLY=()

  if [[ $COMP_CWORD -eq 1 ]]; then
    COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
    return
  fi

  local command=${COMP_WORDS[1]} options=""
  case $command in
    build)
      options="--output --recursive --factory --rebuild-all --changed --pages --images --thumbnails
               --first-page --overwrite --set --set-list --jobs --memory-limit --open --no-wait --json
               --quiet --help"
      case $prev in
        -o|--output) COMPREPLY=($(compgen -d -- "$cur")); return ;;
        --overwrite) COMPREPLY=($(compgen -W "always never ask" -- "$cur")); return ;;
        -j|--jobs|--memory-limit) return ;;
        --set)
          compopt -o nospace 2>/dev/null
          COMPREPLY=($(compgen -W "$(_tamo_cli_setting_keys | sed 's/$/=/')" -- "$cur"))
          return ;;
      esac ;;
    new) options="--style --recursive --force --help" ;;
    add) options="--recursive --help" ;;
    show) options="--json --help" ;;
    set)
      options="--help"
      if [[ $COMP_CWORD -gt 2 && $cur != -* ]]; then
        compopt -o nospace 2>/dev/null
        COMPREPLY=($(compgen -W "$(_tamo_cli_setting_keys | sed 's/$/=/')" -- "$cur"))
        return
      fi ;;
    caption) options="--short --long --link --text --help" ;;
    relocate|styles) options="--help" ;;
    prefs)
      options="--help"
      if [[ $COMP_CWORD -eq 2 && $cur != -* ]]; then
        COMPREPLY=($(compgen -W "show set" -- "$cur"))
        return
      fi
      if [[ ${COMP_WORDS[2]} == set && $cur != -* ]]; then
        compopt -o nospace 2>/dev/null
        COMPREPLY=($(compgen -W "$(_tamo_cli_setting_keys |
          grep -E '^(preferences|ftp)\.' | grep -vx ftp.directory | sed 's/$/=/')" -- "$cur"))
        return
      fi ;;
    metadata) options="--json --help" ;;
    thumbnail)
      options="--output --preset --highlighted --rotate --help"
      case $prev in
        --rotate) COMPREPLY=($(compgen -W "0 1 2 3" -- "$cur")); return ;;
        --preset) _tamo_cli_files "ge"; return ;;
      esac ;;
    upload)
      options="--folder --subfolder --server --port --user --password-stdin --remember-password
               --remote-dir --passive --active --overwrite --help"
      case $prev in
        --folder) COMPREPLY=($(compgen -d -- "$cur")); return ;;
        --overwrite) COMPREPLY=($(compgen -W "ask all none" -- "$cur")); return ;;
        --server|--port|--user|--remote-dir|--subfolder) return ;;
      esac ;;
  esac

  # After "--" every word is a file, whatever its name.
  local i after_options=0
  for ((i = 2; i < COMP_CWORD; i++)); do
    [[ ${COMP_WORDS[i]} == -- ]] && after_options=1
  done
  if [[ $cur == -* && $after_options -eq 0 ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return
  fi
  case $command in
    build|metadata|thumbnail|new|add)
      _tamo_cli_files "gw gs jpg jpeg jpe png gif bmp dib tif tiff" ;;
    *)
      _tamo_cli_files "gw gs" ;;
  esac
}
complete -F _tamo_cli tamo-cli

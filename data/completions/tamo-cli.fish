# fish completion for tamo-cli: commands, each command's options, the setting keys of --set
# (read from `tamo-cli build --set-list`).
set -l commands build new add show set caption relocate styles prefs metadata thumbnail upload
complete -c tamo-cli -f
complete -c tamo-cli -n "not __fish_seen_subcommand_from $commands" -a build -d 'make a gallery'
complete -c tamo-cli -n "not __fish_seen_subcommand_from $commands" -a new -d 'create a workspace file'
complete -c tamo-cli -n "not __fish_seen_subcommand_from $commands" -a add -d 'add pictures to a workspace'
complete -c tamo-cli -n "not __fish_seen_subcommand_from $commands" -a show -d "print a workspace"
complete -c tamo-cli -n "not __fish_seen_subcommand_from $commands" -a set -d 'change settings of a workspace'
complete -c tamo-cli -n "not __fish_seen_subcommand_from $commands" -a caption -d "set a picture's captions"
complete -c tamo-cli -n "not __fish_seen_subcommand_from $commands" -a relocate -d 'rewrite picture paths'
complete -c tamo-cli -n "not __fish_seen_subcommand_from $commands" -a styles -d 'list the styles'
complete -c tamo-cli -n "not __fish_seen_subcommand_from $commands" -a prefs -d 'show or change the preferences'
complete -c tamo-cli -n "not __fish_seen_subcommand_from $commands" -a metadata -d 'print EXIF and IPTC values'
complete -c tamo-cli -n "not __fish_seen_subcommand_from $commands" -a thumbnail -d 'make one thumbnail'
complete -c tamo-cli -n "not __fish_seen_subcommand_from $commands" -a upload -d 'upload a gallery by FTP'

complete -c tamo-cli -n "__fish_seen_subcommand_from $commands" -F
complete -c tamo-cli -n '__fish_seen_subcommand_from build' -s o -l output -r -d 'output folder'
complete -c tamo-cli -n '__fish_seen_subcommand_from build new add' -s r -l recursive -d 'take sub-folders too'
complete -c tamo-cli -n '__fish_seen_subcommand_from build' -l factory -d 'folders: the factory settings'
complete -c tamo-cli -n '__fish_seen_subcommand_from build' -l rebuild-all -d 'pages, images and thumbnails'
complete -c tamo-cli -n '__fish_seen_subcommand_from build' -l changed -d 'only what changed'
complete -c tamo-cli -n '__fish_seen_subcommand_from build' -l pages -d 'the pages only'
complete -c tamo-cli -n '__fish_seen_subcommand_from build' -l images -d 'the images only'
complete -c tamo-cli -n '__fish_seen_subcommand_from build' -l thumbnails -d 'the thumbnails only'
complete -c tamo-cli -n '__fish_seen_subcommand_from build' -l first-page -d 'the first index page only'
complete -c tamo-cli -n '__fish_seen_subcommand_from build' -l overwrite -x -a 'always never ask'
complete -c tamo-cli -n '__fish_seen_subcommand_from build' -l set -x -a '(tamo-cli build --set-list 2>/dev/null | string match -r "^[a-z][^ ]*" | string replace -r "\$" "=")'
complete -c tamo-cli -n '__fish_seen_subcommand_from build' -l set-list -d 'list every setting'
complete -c tamo-cli -n '__fish_seen_subcommand_from build' -s j -l jobs -x -d 'pictures made at once'
complete -c tamo-cli -n '__fish_seen_subcommand_from build' -l memory-limit -x -d 'memory the decodes may take at once'
complete -c tamo-cli -n '__fish_seen_subcommand_from build' -l open -d 'open in the browser'
complete -c tamo-cli -n '__fish_seen_subcommand_from build' -l no-wait -d 'fail when another build writes there'
complete -c tamo-cli -n '__fish_seen_subcommand_from build' -l json -d 'print the summary as JSON'
complete -c tamo-cli -n '__fish_seen_subcommand_from build' -s q -l quiet -d 'no progress and no summary'
complete -c tamo-cli -n '__fish_seen_subcommand_from new' -l style -x -d 'start from a style'
complete -c tamo-cli -n '__fish_seen_subcommand_from new' -l force -d 'replace an existing file'
complete -c tamo-cli -n '__fish_seen_subcommand_from show metadata' -l json -d 'print JSON'
complete -c tamo-cli -n '__fish_seen_subcommand_from caption' -l short -x
complete -c tamo-cli -n '__fish_seen_subcommand_from caption' -l long -x
complete -c tamo-cli -n '__fish_seen_subcommand_from caption' -l link -x
complete -c tamo-cli -n '__fish_seen_subcommand_from caption' -l text -x
complete -c tamo-cli -n '__fish_seen_subcommand_from thumbnail' -s o -l output -r
complete -c tamo-cli -n '__fish_seen_subcommand_from thumbnail' -l preset -r
complete -c tamo-cli -n '__fish_seen_subcommand_from thumbnail' -l highlighted
complete -c tamo-cli -n '__fish_seen_subcommand_from thumbnail' -l rotate -x -a '0 1 2 3'
complete -c tamo-cli -n '__fish_seen_subcommand_from upload' -l folder -r
complete -c tamo-cli -n '__fish_seen_subcommand_from upload' -l subfolder -x
complete -c tamo-cli -n '__fish_seen_subcommand_from upload' -l server -x
complete -c tamo-cli -n '__fish_seen_subcommand_from upload' -l port -x
complete -c tamo-cli -n '__fish_seen_subcommand_from upload' -l user -x
complete -c tamo-cli -n '__fish_seen_subcommand_from upload' -l password-stdin
complete -c tamo-cli -n '__fish_seen_subcommand_from upload' -l remember-password
complete -c tamo-cli -n '__fish_seen_subcommand_from upload' -l remote-dir -x
complete -c tamo-cli -n '__fish_seen_subcommand_from upload' -l passive
complete -c tamo-cli -n '__fish_seen_subcommand_from upload' -l active
complete -c tamo-cli -n '__fish_seen_subcommand_from upload' -l overwrite -x -a 'ask all none'
complete -c tamo-cli -n '__fish_seen_subcommand_from prefs; and not __fish_seen_subcommand_from show set' -x -a 'show set'
complete -c tamo-cli -n '__fish_seen_subcommand_from prefs; and __fish_seen_subcommand_from set' -x -a '(tamo-cli build --set-list 2>/dev/null | string match -r "^(preferences|ftp)\.[^ ]*" | string match -v ftp.directory | string replace -r "\$" "=")'

#!/bin/sh
# make_comma_locale.sh <folder> <locale>
# Makes <locale> (de_DE.UTF-8: its decimal mark is a comma) in <folder>, for
# the tests that run under it with LOCPATH=<folder>, so a machine without
# it installed runs them too. Fails, never skips, when the locale cannot be
# made or does not write a comma.
set -eu
folder=$1
locale=$2
mkdir -p "$folder"
if [ ! -e "$folder/$locale/LC_NUMERIC" ]; then
  # Made beside its place and moved there, so a second run at the same time
  # never finds half a locale.
  scratch=$(mktemp -d "$folder/.$locale.XXXXXX")
  localedef -i "${locale%%.*}" -f "${locale#*.}" "$scratch/$locale"
  mv -T "$scratch/$locale" "$folder/$locale" 2>/dev/null || true
  rm -rf "$scratch"
fi
point=$(LOCPATH="$folder" LC_ALL="$locale" locale decimal_point)
if [ "$point" != "," ]; then
  echo "$locale in $folder writes the decimal mark '$point', not ','" >&2
  exit 1
fi

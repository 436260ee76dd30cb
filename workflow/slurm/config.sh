# Reads the workflow's config.yaml (flat "key: value" lines) into shell
# variables: sweep, arguments, seed, shards, threads. Sourced by the scripts
# beside it, from the folder the sweep runs in (the copy of workflow/).
config_value() {
  awk -v key="$1" '
    $0 ~ "^" key ":" {
      sub("^" key ":[ \t]*", ""); sub("[ \t]+#.*$", "")
      if ($0 ~ /^".*"$/) $0 = substr($0, 2, length($0) - 2)
      print; found = 1; exit
    }
    END { if (!found) exit 1 }' config.yaml
}
for key in sweep arguments seed shards threads; do
  value=$(config_value "$key") || { echo "config.yaml: no $key" >&2; exit 2; }
  eval "$key=\$value"
done

"""Writes content JSON the way the generators of content/ all write it."""
import json


def encode(value, indent=0):
    """JSON with short lists and objects on one line, so the files stay readable."""
    flat = json.dumps(value)
    if len(flat) + indent <= 110 or not isinstance(value, (list, dict)):
        return flat
    pad = " " * (indent + 1)
    if isinstance(value, list):
        return "[\n" + ",\n".join(pad + encode(v, indent + 1) for v in value) + "\n" + " " * indent + "]"
    return "{\n" + ",\n".join(pad + json.dumps(k) + ": " + encode(v, indent + 1) for k, v in value.items()) + \
        "\n" + " " * indent + "}"

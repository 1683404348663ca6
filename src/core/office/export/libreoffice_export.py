"""Converts a document to PDF through LibreOffice's UNO interface, every index and field updated first.

A plain `soffice --convert-to` exports what the file holds, so a Word contents field keeps its
placeholder. Here LibreOffice is started with the caller's own command line (program, private profile)
and a pipe to listen on; the document is opened hidden, its indexes rebuilt (twice: the first pass can
move the pages the second one numbers), its fields refreshed, and then exported.

usage: python3 libreoffice_export.py DOCUMENT TARGET CONVERT_TO SOFFICE [SOFFICE ARGUMENT ...]

CONVERT_TO is "pdf" or "pdf:FILTER:{JSON filter options}", as for --convert-to. Exit codes: 0 done,
1 failed (reason on standard error), 3 the uno module cannot be imported.
"""

import json
import os
import subprocess
import sys
import time
import uuid

try:
    import uno
    from com.sun.star.beans import PropertyValue
    from com.sun.star.connection import NoConnectException
    from com.sun.star.lang import DisposedException
except ImportError as error:
    print("uno: " + str(error), file=sys.stderr)
    sys.exit(3)

FILTERS_BY_SERVICE = (
    ("com.sun.star.text.WebDocument", "writer_web_pdf_Export"),
    ("com.sun.star.text.TextDocument", "writer_pdf_Export"),
    ("com.sun.star.sheet.SpreadsheetDocument", "calc_pdf_Export"),
    ("com.sun.star.presentation.PresentationDocument", "impress_pdf_Export"),
    ("com.sun.star.drawing.DrawingDocument", "draw_pdf_Export"),
)


def prop(name, value):
    result = PropertyValue()
    result.Name = name
    result.Value = value
    return result


def option_value(option):
    kind, value = option.get("type", "string"), option.get("value", "")
    if kind == "boolean":
        return str(value).lower() == "true"
    if kind in ("long", "short", "byte", "hyper"):
        return int(value)
    if kind in ("double", "float"):
        return float(value)
    return str(value)


def split_convert_to(convert_to):
    parts = convert_to.split(":", 2)
    name = parts[1] if len(parts) > 1 and parts[1] else None
    options = json.loads(parts[2]) if len(parts) > 2 and parts[2] else {}
    return name, [prop(key, option_value(option)) for key, option in options.items()]


def filter_for(document, name):
    if name:
        return name
    for service, filter_name in FILTERS_BY_SERVICE:
        if document.supportsService(service):
            return filter_name
    raise RuntimeError("no PDF filter for this kind of document")


def connect(office, pipe):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    while True:
        try:
            return resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
        except NoConnectException:
            if office.poll() is not None:
                raise RuntimeError("LibreOffice ended (code %d) before it accepted a connection" % office.returncode)
            time.sleep(0.1)


def update_everything(document):
    if document.supportsService("com.sun.star.text.TextDocument"):
        indexes = document.getDocumentIndexes()
        for _ in range(2):
            for i in range(indexes.getCount()):
                indexes.getByIndex(i).update()
        document.getTextFields().refresh()
    if hasattr(document, "refresh"):
        document.refresh()


def export(context, source, target, convert_to):
    desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
    document = desktop.loadComponentFromURL(uno.systemPathToFileUrl(source), "_blank", 0, (prop("Hidden", True),))
    if document is None:
        raise RuntimeError("LibreOffice could not open " + source)
    try:
        update_everything(document)
        name, options = split_convert_to(convert_to)
        arguments = [prop("FilterName", filter_for(document, name))]
        if options:
            arguments.append(prop("FilterData", uno.Any("[]com.sun.star.beans.PropertyValue", tuple(options))))
        document.storeToURL(uno.systemPathToFileUrl(target), tuple(arguments))
    finally:
        document.close(True)
    try:
        desktop.terminate()
    except DisposedException:
        pass  # the bridge goes down with the office


def main(argv):
    if len(argv) < 5:
        print(__doc__.strip(), file=sys.stderr)
        return 1
    source, target, convert_to = (os.path.abspath(argv[1]), os.path.abspath(argv[2]), argv[3])
    pipe = "velto_" + uuid.uuid4().hex
    office = subprocess.Popen(argv[4:] + ["--invisible", "--nologo", "--norestore",
                                          "--accept=pipe,name=%s;urp;" % pipe])
    try:
        export(connect(office, pipe), source, target, convert_to)
        office.wait()
    except Exception as error:
        print("%s: %s" % (type(error).__name__, error), file=sys.stderr)
        if office.poll() is None:
            office.kill()
            office.wait()
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

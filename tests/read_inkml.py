#!/usr/bin/env python3
"""Reads a practice's strokes file with Python's own gzip and XML readers: for each drawing, its
number, its strokes, its samples, and the first and last sample (x, y, t) of its second stroke."""
import gzip
import sys
import xml.etree.ElementTree as ET

NS = {'i': 'http://www.w3.org/2003/InkML'}


def points(trace):
    out, last = [], None
    for point in trace.text.split(','):
        values = point.split()
        if last is None:
            last = [float(v) for v in values]
        else:  # each value after the first point is a difference, marked with '
            last = [a + float(v.lstrip("'")) for a, v in zip(last, values)]
        out.append(last[:3])
    return out


root = ET.fromstring(gzip.open(sys.argv[1]).read())
for group in root.findall('i:traceGroup', NS):
    number = group.find("i:annotation[@type='drawing']", NS).text
    traces = group.findall('i:trace', NS)
    samples = sum(len(points(t)) for t in traces)
    second = points(traces[1]) if len(traces) > 1 else [[], []]
    print(number, len(traces), samples, second[0], second[-1])

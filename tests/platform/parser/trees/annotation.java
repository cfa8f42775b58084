@A

"""
 abc\